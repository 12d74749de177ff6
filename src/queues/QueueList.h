/// The queues that CUPS has, as values, and what their names say about where they came from.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace corvane {

struct CupsQueue {
    QString name;
    QString uri;

    /// One of ours that points at a file for the moment, while the application talks to its printer directly.
    [[nodiscard]] bool isParked() const;

    /// Whether the name or the URI names the maker or one of its models.
    [[nodiscard]] bool hasMakerIdentifier() const;

    /// Whether CUPS itself, rather than an engine, sends its jobs over Bluetooth.
    [[nodiscard]] bool isDirectBluetooth() const;

    /// As `lpstat -v` shows it, for logs.
    [[nodiscard]] QString line() const;

    bool operator==(const CupsQueue&) const = default;
};

using QueueList = QList<CupsQueue>;

/// The queues in the output of `lpstat -v`, in its order. It prints "file:" URIs without their scheme; they get it
/// back here.
[[nodiscard]] QueueList parseLpstatV(const QString& text);

/// Ignores case, as CUPS does.
[[nodiscard]] std::optional<CupsQueue> findQueue(const QueueList& queues, const QString& name);

/// "Velmora-…" or "Velmora_…".
[[nodiscard]] bool isOurQueueName(const QString& name);

/// The form of name that the system gives a queue it adds by itself, such as "_TALVORIN_TV_7731R".
[[nodiscard]] bool isCupsAutoAddName(const QString& name);

}
