/*
 * Turns byte counts, seconds and a transfer's running totals into display text; a total of zero or
 * less gives a dash or an empty string in place of a division.
 */
#include "ui/guides/model/UploadProgress.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "platform/SystemWords.h"

#include <cmath>

namespace corvane {

QString formatBytes(qint64 count) {
    if (count == 0)
        return SystemWords::here().upload.noBytes;
    const auto bytes = double(count);
    // Each limit sits where rounding would reach 1000 of a unit: 999,499 bytes still rounds to 999
    // KB, while 999,500 goes on to MB.
    if (bytes < 999'500)
        return trimmedDecimals(bytes / 1e3, 0) + " KB";
    return bytes < 999'950'000 ? trimmedDecimals(bytes / 1e6, 1) + " MB" : trimmedDecimals(bytes / 1e9, 2) + " GB";
}

QString formatSeconds(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        return "—";
    if (seconds < 60)
        return fixedDecimals(seconds, 0) + "s";
    const qint64 whole = wholeSeconds(fromSeconds(seconds));
    return compose("{}m {}s", whole / 60, whole % 60);
}

QString UploadProgress::percentageText() const {
    return totalBytes > 0 ? fixedDecimals(fraction() * 100, 1) + "%" : "—";
}

QString UploadProgress::byteText() const {
    return totalBytes > 0 ? formatBytes(bytesSent) + " of " + formatBytes(totalBytes) : QString();
}

QString UploadProgress::rateText(bool isUploading) const {
    if (bytesSent < 1 || elapsed <= 50ms)
        return {};
    // At least one byte over more than 50 ms keeps this above zero for the division below:
    // 2,000,000 of 6,000,000 bytes in 4 s is 500,000 a second, which leaves 8 s.
    const double rate = double(bytesSent) / toSeconds(elapsed);
    const QString text = formatBytes(qint64(rate)) + "/s";
    return isUploading && bytesSent < totalBytes
               ? text + " · ETA " + formatSeconds(double(totalBytes - bytesSent) / rate)
               : text;
}

}
