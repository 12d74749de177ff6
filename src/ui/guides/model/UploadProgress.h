/// How far a firmware transfer has come, and the texts that say so. Pure.
#pragma once

#include "core/Time.h"

#include <QString>

namespace corvane {

/// In the units of a file manager: "512 KB", "1.2 MB".
[[nodiscard]] QString formatBytes(qint64 count);

/// "42s", "2m 5s"; a dash for what is not a length of time.
[[nodiscard]] QString formatSeconds(double seconds);

struct UploadProgress {
    qint64 bytesSent = 0;
    qint64 totalBytes = 0;
    Duration elapsed{}; // From the start of the run to the last byte sent.

    [[nodiscard]] double fraction() const { return totalBytes > 0 ? double(bytesSent) / double(totalBytes) : 0; }
    [[nodiscard]] QString percentageText() const;
    [[nodiscard]] QString byteText() const;
    [[nodiscard]] QString rateText(bool isUploading) const;

    bool operator==(const UploadProgress&) const = default;
};

}
