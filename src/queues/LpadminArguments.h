/// The `lpadmin` argument lists that make and rebind queues. A new queue is enabled, accepting, open to all users and
/// not shared with other computers, and aborts a job that broke off.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

struct QueueDefinition {
    QString name;
    std::optional<QString> description; // Without one, a queue that exists keeps its own.
    QString uri;
    std::optional<QString> location;
};

/// A queue whose driver CUPS builds from an engine's attributes. Run these through `DriverlessQueues`.
[[nodiscard]] QStringList engineQueueArguments(const QueueDefinition& queue);

/// What every queue of ours does with a job that failed once bytes of it may have reached the printer: it ends the
/// job and goes on with the next. The system's default (`retry-job` in cupsd.conf) sends it again whole, up to five
/// times, also through CUPS's own socket backend; `stop-printer` keeps it for a resumed queue to send again.
[[nodiscard]] QStringList errorPolicyArguments();

/// A queue with the maker's driver.
[[nodiscard]] QStringList vendorQueueArguments(const QueueDefinition& queue, const QString& ppdPath);

/// The same behind the BLE backend. A job that fails is dropped, so that the queue stays enabled for the next.
[[nodiscard]] QStringList bleQueueArguments(const QueueDefinition& queue, const QString& ppdPath);

/// Moves a queue that exists onto an engine, enabled unless it is to stay stopped. Run these through
/// `DriverlessQueues`.
[[nodiscard]] QStringList rebindArguments(const QString& queue, const QString& newURI,
                                          const std::optional<QString>& description, bool staysStopped = false);

/// The same arguments with that file in place of the driver that CUPS would build.
[[nodiscard]] QStringList withPPD(QStringList arguments, const QString& ppdPath);

}
