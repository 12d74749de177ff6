/// The two files in which the engine tells the other processes, on every tick, what it serves and how it is.
/// How old one is shows in `Files::modificationTime`.
#pragma once

#include "core/Paths.h"
#include "core/Time.h"
#include "link/EngineTransport.h"

#include <optional>

namespace corvane {

struct ServingEntry {
    QString serial;
    QStringList transports; // Their keys.
    QString lanIP;          // That of the first network transport, or empty.

    [[nodiscard]] static ServingEntry of(const ServedPrinter& printer);
    bool operator==(const ServingEntry&) const = default;
};

namespace EngineServingFile {

/// `engine-serving.json`
[[nodiscard]] QString path(const Paths& paths);

/// Empty when the file is missing or is not a JSON array. An entry without a serial is passed over.
[[nodiscard]] QList<ServingEntry> load(const QString& path);
[[nodiscard]] bool save(const QString& path, const QList<ServingEntry>& entries);

/// "<serial>/<transport>" for every transport of every entry, sorted.
[[nodiscard]] QStringList keys(const QList<ServingEntry>& entries);

}

/// A member that the file lacks, or has with another type, is absent or empty.
struct EngineHealthRecord {
    std::optional<QString> version;
    std::optional<qint64> pid;
    std::optional<WallTime> startedAt;
    std::optional<WallTime> tickAt;
    QStringList serving;         // As `EngineServingFile::keys` gives them.
    QStringList usbSeen;         // Serial numbers.
    bool recordsUnsaved = false; // Its records of jobs could not be kept on disk: a full or read-only folder.

    bool operator==(const EngineHealthRecord&) const = default;
};

namespace EngineHealthFile {

/// `engine-health.json`
[[nodiscard]] QString path(const Paths& paths);

/// Nothing when the file is missing or is not a JSON object.
[[nodiscard]] std::optional<EngineHealthRecord> load(const QString& path);
/// On a full disk, where a new file cannot be made, it writes over the old one, so that the others still hear.
[[nodiscard]] bool save(const QString& path, const EngineHealthRecord& health);

}

}
