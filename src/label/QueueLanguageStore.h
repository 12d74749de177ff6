/// The language options of the engine queues, in `queue-languages.json`. The file is read anew by every call; only
/// the application's main thread writes it.
#pragma once

#include "label/QueueLanguageOptions.h"

#include <QMap>
#include <QString>

#include <optional>

namespace corvane {

struct Paths;

namespace QueueLanguageStore {

[[nodiscard]] QString path(const Paths& paths);

/// "<serial>/<transport>"
[[nodiscard]] QString key(const QString& serial, const QString& transport);

/// Nothing unless the URI is an engine's, on whichever host, and names a transport.
[[nodiscard]] std::optional<QString> keyForDeviceURI(const QString& uri);

/// Empty when the file is missing or does not decode.
[[nodiscard]] QMap<QString, QueueLanguageOptions> loadAll(const QString& path);

/// `QueueLanguageOptions::zplDefault` when there is no key or nothing is stored under it.
[[nodiscard]] QueueLanguageOptions options(const std::optional<QString>& key, const QString& path);

/// Stores the options, clamped, and tells whether that worked. A file that does not decode is set aside first.
[[nodiscard]] bool save(const QueueLanguageOptions& options, const QString& key, const QString& path);

}

}
