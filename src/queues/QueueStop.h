/// Who stopped a CUPS queue, as the state message that CUPS keeps beside a stop tells it. Each part of this system
/// that stops queues gives a reason of its own, and enables again only a queue that still shows it: one that the user
/// paused ("Paused") or that CUPS stopped on a job that broke off shows another, and stays as it is. Pure; any thread.
#pragma once

#include <QHash>
#include <QString>

namespace corvane::QueueStop {

/// Discovery's, for a queue that leads to an address another printer answers at now.
inline constexpr char awaitingPrinter[] = "Waiting for its printer: another printer answers at the address it leads to";
/// The installer's, for a new network queue with the maker's driver, until the migration moves it onto the engine.
inline constexpr char awaitingEngine[] = "Waiting for Corvane's print engine to take this new queue over";
/// The firmware upload's, until the printer runs its new firmware.
inline constexpr char firmwareUpload[] = "Paused while its printer takes new firmware";

/// What `lpstat` shows for a stop whose message CUPS cleared, as it does when the stop ends a job's backend.
inline constexpr char noReason[] = "reason unknown";

struct State {
    bool isStopped = false;
    QString message; // The first line of CUPS's state message; it may stand beside an enabled queue too.
    QString job;     // The one that it is printing, such as "Shipping-12"; none while it is idle or stopped.

    bool operator==(const State&) const = default;
};

using States = QHash<QString, State>; // By queue name.

/// From the output of `lpstat -p`, with or without `-l`, for any number of queues.
[[nodiscard]] States parse(const QString& lpstatP);

/// The names of those that refuse new jobs, from the output of `lpstat -a`.
[[nodiscard]] QStringList notAccepting(const QString& lpstatA);

/// Whether the queue is stopped with exactly that reason, so that whoever gave it may enable it again.
[[nodiscard]] bool isStoppedFor(const State& state, const QString& reason);

/// Whether CUPS stopped the queue when the backend of a job that it kept ended so: the queue still shows that
/// backend's last words, `jobMessage`, which CUPS shows beside the job too. A stop by anyone else, the user's pause
/// above all, shows its own reason.
[[nodiscard]] bool isStoppedByBackendOf(const State& state, const QString& jobMessage);

/// What the job that a queue is printing may be doing, for whoever means to stop the queue: CUPS ends the job's backend
/// and puts the job back in line, to be printed again from its start once the queue is enabled, also when all of it
/// has reached the printer already.
enum class Job {
    none,
    waitsAtHold,   // At the engine's busy answer to a job for a printer under a firmware hold: nothing of it went out.
    mayBeUnderWay, // Some of it may be on its way to the printer, or there.
};

/// For a queue of the engine (`isEngineQueue`) or one whose backend sends straight to the printer.
[[nodiscard]] Job jobOf(const State& state, bool isEngineQueue);

}
