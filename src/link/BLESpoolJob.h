/// The files through which print jobs reach the one process that owns the Bluetooth link; docs/protocols.md
/// describes the folder. Pure.
#pragma once

#include "core/Outcome.h"
#include "link/PrintData.h"

#include <QByteArray>
#include <QString>

namespace corvane {

struct BLESpoolJob {
    QString mac; // In whatever notation its writer had.
    QString model;
    QByteArray payload;

    /// A job file, header lines included, is read no further: anyone may put one in the folder.
    static constexpr qsizetype maxFileBytes = maxDocumentBytes;

    [[nodiscard]] QByteArray encode() const;

    /// For the user, about a job over `maxFileBytes`.
    [[nodiscard]] static QString tooLargeText();

    /// Content without a MAC line is all payload.
    [[nodiscard]] static BLESpoolJob parse(const QByteArray& content);

    bool operator==(const BLESpoolJob&) const = default;
};

namespace BLESpoolFiles {

// A job's files are its id and one of these, in the order of its life.
inline constexpr char writingSuffix[] = ".tmp";
inline constexpr char waitingSuffix[] = ".job";
inline constexpr char claimedSuffix[] = ".proc";
inline constexpr char resultSuffix[] = ".done";
// Beside a claimed job from the moment its consumer begins to send it.
inline constexpr char sendingSuffix[] = ".sending";

inline constexpr char heartbeatName[] = ".gui-alive";

/// "OK", or "ERR " and the reason, as one line.
[[nodiscard]] QByteArray encodeResult(const Outcome& outcome);

/// The text is the whole trimmed line, "ERR " included.
[[nodiscard]] Outcome parseResult(const QByteArray& content);

}

}
