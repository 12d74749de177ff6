/*
 * Builds argument lists from small pieces and runs nothing itself. Making a queue starts with
 * `head`, then adds the driver, the access options and the shared error policy; rebinding puts
 * together its own shorter list. `withPPD` can then swap the driver in a finished list.
 */
#include "queues/LpadminArguments.h"

namespace corvane {

namespace {

// Nothing at all for a missing value; an empty string that is present still gives the flag and an
// empty argument.
QStringList option(const QString& flag, const std::optional<QString>& value) {
    return value ? QStringList{flag, *value} : QStringList();
}

// `-E` has to follow `-p`: there it enables the queue and lets it accept jobs, whereas before it
// `lpadmin` takes it as a demand for encryption.
QStringList head(const QueueDefinition& queue) {
    return option("-p", queue.name) + option("-D", queue.description) + QStringList{"-E", "-v", queue.uri};
}

QStringList access() {
    return {"-u", "allow:all", "-o", "printer-is-shared=false"};
}

}

QStringList engineQueueArguments(const QueueDefinition& queue) {
    return head(queue) + option("-m", "everywhere") + option("-L", queue.location) + access() + errorPolicyArguments();
}

QStringList errorPolicyArguments() {
    return {"-o", "printer-error-policy=abort-job"};
}

QStringList vendorQueueArguments(const QueueDefinition& queue, const QString& ppdPath) {
    return head(queue) + option("-L", queue.location) + option("-P", ppdPath) + access() + errorPolicyArguments();
}

QStringList bleQueueArguments(const QueueDefinition& queue, const QString& ppdPath) {
    return head(queue) + option("-P", ppdPath) + option("-L", queue.location) +
           QStringList{"-o", "printer-is-shared=false", "-u", "allow:all"} + errorPolicyArguments();
}

QStringList rebindArguments(const QString& queue, const QString& newURI, const std::optional<QString>& description,
                            bool staysStopped) {
    QStringList arguments = QStringList{"-p", queue, "-v", newURI, "-m", "everywhere"} + errorPolicyArguments();
    // Leaving out `-E` is what keeps a stopped queue stopped.
    if (!staysStopped)
        arguments += "-E";
    return description && !description->isEmpty() ? arguments + option("-D", description) : arguments;
}

// Replaces in pairs, so `-m everywhere` becomes `-P` and the path in the same place. A list
// without that pair comes back unchanged.
QStringList withPPD(QStringList arguments, const QString& ppdPath) {
    for (qsizetype at = 0; at + 1 < arguments.size(); ++at) {
        if (arguments[at] == "-m" && arguments[at + 1] == "everywhere") {
            arguments[at] = "-P";
            arguments[at + 1] = ppdPath;
        }
    }
    return arguments;
}

}
