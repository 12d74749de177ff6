/*
 * Sends requests to a paired printer over its Bluetooth serial port, one at a time. A request
 * first waits its turn in this process, then takes the printer's cross-process lock, sits out any
 * hold after a factory reset, wakes the link and runs the serial exchange on a worker. When it is
 * over, a timer closes the idle link unless a new exchange with that printer is running. The
 * queue, the time of the last reset and the key of the current printer are the state that the
 * steps share.
 */
#include "bluetooth/BluetoothClassicLink.h"

#include "bluetooth/SerialExchange.h"
#include "core/Compose.h"
#include "core/IOLog.h"
#include "core/Mac.h"
#include "core/Text.h"
#include "core/Workers.h"
#include "link/CommandText.h"
#include "link/CrossProcessLock.h"
#include "link/FirmwareHold.h"
#include "platform/SystemWords.h"

namespace corvane {

namespace {

constexpr Duration lockTimeout = 20s;
constexpr Duration noticeableWait = 500ms;
constexpr Duration factoryResetHold = 12s;
constexpr Duration idleReleaseDelay = 5s;
constexpr Duration pauseBeforeReopening = 500ms;
constexpr auto wakeTimeout = 18s;
constexpr auto releaseTimeout = 5s;
constexpr int attemptsForReply = 3;

void note(const QString& text) {
    IOLog::note(text, IOLog::Transport::bluetooth);
}

Outcome notedFailure(const QString& reason) {
    note(reason);
    return Outcome::failure(reason);
}

}

BluetoothClassicLink::BluetoothClassicLink(Runtime runtime, ClassicBluetooth& classic, BluetoothSerialPorts& ports,
                                           const DiagnosticHook& diagLog)
    : m_runtime(runtime), m_classic(classic), m_ports(ports), m_diagLog(diagLog) {}

// A listed device without a name does not count as paired here.
bool BluetoothClassicLink::isClassicPaired(const QString& btMac) const {
    const auto device = m_classic.pairedDevice(btMac);
    return device && !device->name.isEmpty();
}

std::optional<QString> BluetoothClassicLink::resolveBluetoothSerialDevice(const QString& btMac,
                                                                          const QString& modelHint) const {
    return m_ports.resolveBluetoothSerialDevice(btMac, modelHint);
}

// Finds the command anywhere in the data, so a reset inside a longer job counts as well.
bool BluetoothClassicLink::payloadIsFactoryReset(const QByteArray& data) {
    return data.contains("INITIALPRINTER");
}

void BluetoothClassicLink::noteIfFactoryReset(const QByteArray& command) {
    if (!payloadIsFactoryReset(command))
        return;
    // `factoryResetHoldRemaining` takes the same mutex, so the time is never read half-written.
    const std::scoped_lock lock(m_resetMutex);
    m_lastFactoryResetAt = m_runtime.clock.steadyNow();
}

Duration BluetoothClassicLink::factoryResetHoldRemaining() const {
    const std::scoped_lock lock(m_resetMutex);
    if (!m_lastFactoryResetAt)
        return {};
    // With a reset at 100 s, the hold left at 104.5 s is 7.5 s. At 115 s the sum gives -3 s, which
    // is raised to zero.
    return std::max<Duration>(*m_lastFactoryResetAt + factoryResetHold - m_runtime.clock.steadyNow(), {});
}

QCoro::Task<Outcome> BluetoothClassicLink::sendBluetoothData(BluetoothRequest request) {
    // Taken before queueing, so that the wait logged later covers both the queue and the lock.
    const SteadyTime start = m_runtime.clock.steadyNow();
    // The front entry belongs to the request being sent. A request that finds the queue empty goes
    // ahead at once; the others wait for their own entry to be completed.
    const Completion<> turn = m_turns.emplace_back();
    if (m_turns.size() > 1)
        co_await turn.wait();

    const Outcome outcome = co_await sendUnderLock(std::move(request), start);

    // The entry stays until the outcome is there, because its presence is what makes newcomers
    // wait. Removing it and waking the next one keeps the order of arrival.
    m_turns.pop_front();
    if (!m_turns.empty())
        m_turns.front().complete({});
    co_return outcome;
}

QCoro::Task<Outcome> BluetoothClassicLink::sendUnderLock(BluetoothRequest request, SteadyTime start) {
    const QString key = macKey(request.btMac);
    // Acquiring can take up to 20 s, so it is done on a worker and the main thread goes on. The
    // lock is a local, held until this coroutine returns.
    const auto lock = co_await onWorker(
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        [runtime = m_runtime, key] { return CrossProcessLock::acquire(runtime, bluetoothLockKey(key), lockTimeout); });
    if (!lock) {
        co_return notedFailure(
            "The printer's Bluetooth link is in use by another Velmora process — try again in a moment.");
    }
    // Asked only once the lock is held, since the answer may have changed during the wait.
    if (request.mayBegin && !request.mayBegin())
        co_return Outcome::failure(FirmwareHold::refusal);
    m_exchangingWith = key;

    if (const Duration waited = m_runtime.clock.steadyNow() - start; waited > noticeableWait) {
        note(compose("sendBluetoothData: waited {}s for the Bluetooth channel (another command was in flight)",
                     fixedDecimals(toSeconds(waited), 1)));
    }
    // The lock is kept during the hold, so another process that wants this printer waits as well.
    if (const Duration hold = factoryResetHoldRemaining(); hold > 0s) {
        note(compose("sendBluetoothData: holding {}s — printer is rebuilding after a factory reset",
                     fixedDecimals(toSeconds(hold), 1)));
        co_await m_runtime.clock.delay(hold);
    }
    // Must come after the hold: noted earlier, a reset command would hold itself up for 12 s.
    noteIfFactoryReset(request.data);

    const Outcome outcome = co_await exchange(std::move(request));
    m_exchangingWith.clear();
    scheduleIdleLinkRelease(key);
    co_return outcome;
}

QCoro::Task<Outcome> BluetoothClassicLink::exchange(BluetoothRequest request) {
    const auto port = resolveBluetoothSerialDevice(request.btMac, request.modelHint);
    if (!port) {
        co_return notedFailure(
            compose("No paired Bluetooth serial device found for {}. Pair the printer in {} (PIN {}), "
                    "then try again.",
                    request.modelHint, SystemWords::here().bluetoothSettings, m_runtime.configuration.pairingPIN));
    }
    // Without an address there is no paired device to look up, so the data is sent without waking
    // the link, and no idle release is scheduled later.
    if (request.btMac.isEmpty()) {
        note(compose("sendBluetoothData: no Bluetooth address for {} — can't wake the link first; the first write "
                     "after an idle gap may be lost",
                     request.modelHint));
    } else if (!co_await wakeBluetoothLink(request.btMac, false)) {
        co_return notedFailure(
            "Couldn't connect to the printer over Bluetooth (the link timed out). Its Bluetooth may be asleep or in "
            "use — if another computer or phone is connected to this printer over Bluetooth, disconnect it there "
            "first; otherwise power-cycle the printer (or unplug the USB cable so the radio is free), then try again.");
    }

    // Three attempts need both a wanted reply and leave to resend. Anything else is sent once, so
    // that nothing is printed twice.
    const int attempts = request.read && request.mayResend ? attemptsForReply : 1;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        // A module that has gone silent often speaks again on a new connection.
        if (attempt > 1)
            co_await wakeBluetoothLink(request.btMac, true);
        // The lambda may capture by reference because this coroutine stays suspended, with its
        // locals alive, until the worker is done.
        const SerialExchange::Result result =
            co_await onWorker([&] { return SerialExchange::run(m_runtime.clock, m_ports, *port, request, attempt); });
        if (!result.wasSent) {
            // What is still queued of a send that failed must not reach the printer ahead of the next one.
            co_await m_classic.closeConnection(request.btMac, releaseTimeout);
            // What the port took may have reached the printer all the same.
            const QByteArray written = request.data.first(result.written);
            // Decides what the user is told. If all the data or at least one complete label was
            // written, paper may have come out, and the message says so; otherwise the text
            // invites another try.
            if (!written.isEmpty() && (written == request.data || CommandText::holdsCompleteLabel(written)))
                co_return Outcome::failure(mayHaveComeOut("Bluetooth Classic: the printer did not take all of it"));
            co_return Outcome::failure(compose("Couldn't reach the printer over Bluetooth ({}). Make sure it's powered "
                                               "on and in Bluetooth range, then try again.",
                                               *port));
        }
        if (!request.read)
            co_return Outcome::success("Command sent over Bluetooth.");
        // An answer without content leads to the next attempt. After the last one the outcome is
        // still a success, as the data was sent.
        if (result.hasContent)
            co_return Outcome::success(result.reply);
    }
    co_return Outcome::success("Command sent (no response).");
}

// The result rests on the paired list, which is read again after opening. The status of the call
// is only logged.
QCoro::Task<bool> BluetoothClassicLink::wakeBluetoothLink(QString btMac, bool force) {
    const QString key = macKey(btMac);
    if (key.isEmpty())
        co_return false;
    auto device = m_classic.pairedDevice(key);
    if (!device) {
        // Tells a list that cannot be read from one that lacks this printer.
        note(m_classic.pairedDevices() ? compose("wakeLink: {} not in paired list", key)
                                       : "wakeLink: pairedDevices()==nil (Bluetooth permission?)");
        co_return false;
    }
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const auto report = [this](const QString& line) {
        m_diagLog(line);
        note(line);
    };
    if (device->isConnected && !force) {
        report("wakeLink: already connected " + key);
        co_return true;
    }
    // Reached only when forced. The old connection is closed and half a second passes before a new
    // one is opened.
    if (device->isConnected) {
        const int status = co_await m_classic.closeConnection(key, releaseTimeout);
        note(compose("wakeLink: forced closeConnection {} status={}", key, status));
        co_await m_runtime.clock.delay(pauseBeforeReopening);
    }

    const int status = co_await m_classic.openConnection(key, wakeTimeout);
    device = m_classic.pairedDevice(key);
    const bool isConnected = device && device->isConnected;
    report(compose("wakeLink: openConnection {} status={} connected={} force={}", key, status, isConnected, force));
    co_return isConnected;
}

void BluetoothClassicLink::scheduleIdleLinkRelease(const QString& key) {
    if (key.isEmpty())
        return;
    // `try_emplace` keeps the timer a printer already has, so there is at most one for each key.
    m_idleReleases.try_emplace(key, m_runtime.clock).first->second.startOnce(idleReleaseDelay, [this, key] {
        // An exchange with this printer that is running schedules its own release.
        if (m_exchangingWith != key)
            releaseBluetoothLink(key);
    });
}

// Takes the key by value, since the timer's callback does not await this coroutine. The link may
// have closed during the 5 s, so its state is checked afresh.
QCoro::Task<> BluetoothClassicLink::releaseBluetoothLink(QString key) {
    if (const auto device = m_classic.pairedDevice(key); !device || !device->isConnected)
        co_return;
    const int status = co_await m_classic.closeConnection(key, releaseTimeout);
    note(compose("wakeLink: released idle link {} status={} (printer is free for other devices)", key, status));
}

}
