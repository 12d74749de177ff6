/*
 * Tracks a printer repair by polling its pairing, USB presence and print queue, and turns what it
 * has seen into ticked steps. Each check runs on a worker and replaces m_check, while the m_saw
 * flags remember what was true at some point. Setting up the queue, sending Identify and finishing
 * are separate coroutines that the user starts. They keep the model alive while suspended, as the
 * polling does, and publish their results through its state. Finishing resumes the queue, clears
 * the recorded print failure and produces the final advice.
 */
#include "ui/guides/model/BluetoothFixGuideModel.h"

#include "bluetooth/BluetoothServices.h"
#include "core/Compose.h"
#include "core/Workers.h"
#include "installer/DriverInstaller.h"
#include "inventory/QueueStates.h"
#include "platform/SystemWords.h"
#include "printer/PrinterManager.h"
#include "ui/widgets/model/SystemSettings.h"

#include <map>

namespace corvane {

using Step = BluetoothFixGuideModel::Step;

namespace {

enum class Resumption { resumed, failed, keptStopped };

/// A queue that CUPS stopped on a job takes new jobs again, and the user decides about the old.
Resumption resume(CupsTools& tools, const QString& queue) {
    // This has to be asked before cupsenable, which starts a stopped queue and would send the held
    // job to the printer again. The result of cupsaccept doesn't matter here, since the queue
    // stays stopped either way.
    if (isStoppedOnJobs(tools, queue)) {
        std::ignore = tools.cupsaccept(queue);
        return Resumption::keptStopped;
    }
    // Kept in a variable so that cupsaccept runs even if enabling fails. The queue counts as
    // resumed only when both commands succeed.
    const bool isEnabled = tools.cupsenable(queue).succeeded();
    return tools.cupsaccept(queue).succeeded() && isEnabled ? Resumption::resumed : Resumption::failed;
}

}

// The next check is timed from the end of this one, so slow checks don't pile up: one that takes
// half a second is repeated every two and a half.
QCoro::Task<> BluetoothFixGuideModel::startChecking() {
    const auto self = keepAlive();
    m_isChecking = true;
    co_await refresh();
    // Asked again because stopChecking() may have been called while the check was under way.
    if (m_isChecking)
        m_nextCheck.startOnce(2s, [this] { startChecking(); });
}

// Both lines are needed. Stopping the timer alone would let a check in progress arm it again, and
// clearing the flag alone would let a waiting timer call startChecking(), which sets the flag
// back.
void BluetoothFixGuideModel::stopChecking() {
    m_isChecking = false;
    m_nextCheck.stop();
}

// Doesn't keep the model alive itself. It relies on its callers, startChecking() and setUpQueue(),
// which hold it across this wait.
QCoro::Task<> BluetoothFixGuideModel::refresh() {
    m_check = co_await onWorker([this] {
        const QList<PrinterInfo> attached = m_services.links.usb.makersPrinters();
        return Check{
            .paired = m_services.bluetooth.classicLink.isClassicPaired(m_target.mac),
            .onUSB = !m_target.serial.isEmpty() &&
                     std::ranges::find(attached, m_target.serial, &PrinterInfo::serialNumber) != attached.end(),
            .queueName = m_services.installer.queues.bluetooth.bluetoothQueueName(m_target.mac, m_target.serial),
        };
    });
    // These flags are only ever set, never cleared. If one check finds the printer unpaired and
    // the next finds it paired, the forget step keeps its tick while the pair step gains one. The
    // USB cable can likewise be unplugged again.
    m_sawUnpaired = m_sawUnpaired || !m_check.paired;
    m_sawUSB = m_sawUSB || m_check.onUSB;
    m_checkedOnce = true;
    emit changed();
}

void BluetoothFixGuideModel::openBluetoothSettings() {
    change(m_settingsNote, BluetoothSettings::open(m_services.systemSettings,
                                                   {"x-apple.systempreferences:com.apple.BluetoothSettings",
                                                    "x-apple.systempreferences:com.apple.preferences.Bluetooth"}));
}

QString BluetoothFixGuideModel::title(Step step) {
    // Indexed by the value of Step, so the order must match the enum. at() throws for a step
    // without an entry.
    constexpr std::array titles{"Disconnect other devices",   "Restart the printer",
                                "Forget the printer",         "Pair it again",
                                "Connect the USB cable once", "Test it"};
    return titles.at(std::size_t(step));
}

QString BluetoothFixGuideModel::detail(Step step) const {
    // The name put into the platform's instructions in place of the device mark: model "X1" gives
    // "VELMORA-X1".
    const QString bluetoothName = "VELMORA-" + m_target.model;
    switch (step) {
    case Step::disconnectOthers:
        return "If another computer, phone or tablet is connected to this printer over Bluetooth, turn off its "
               "Bluetooth or disconnect it from the printer. The printer can only talk to one device at a time.";
    case Step::restart: return "Turn the printer off, wait 10 seconds, and turn it back on.";
    case Step::forget:
        return compose("{} This step ticks itself when the {} no longer lists the printer as paired.",
                       QString(SystemWords::here().forgetSteps).replace(SystemWords::deviceMark, bluetoothName),
                       SystemWords::here().computer);
    case Step::pair:
        return compose("{} When asked for a code, enter {}. This step ticks itself once the printer is paired again.",
                       QString(SystemWords::here().pairSteps).replace(SystemWords::deviceMark, bluetoothName),
                       m_services.printerManager.bluetoothPIN(m_target.mac));
    case Step::connectUSB:
        return compose(
            "Plug the printer into this {} with its USB cable. The app reads the printer's details over USB and "
            "sets up {} by itself — the printer won't identify itself over Bluetooth, so this is how the app "
            "learns which Bluetooth printer it is. You can unplug the cable afterwards.",
            SystemWords::here().computer, m_target.displayName);
    case Step::test: break;
    }
    return "Unplug the USB cable, then send Identify. The printer should beep and flash its lights.";
}

bool BluetoothFixGuideModel::isDone(Step step) const {
    // In the order of Step, like the titles. Pairing counts only after the printer has been seen
    // unpaired, so one that was paired from the start leaves both forget and pair open. The USB
    // step needs a queue as well as a sighting of the printer. The test is never ticked here, as
    // only the user can hear the beep.
    const std::array done{m_didDisconnectOthers,
                          m_didRestart,
                          m_sawUnpaired,
                          m_sawUnpaired && m_check.paired,
                          m_sawUSB && m_check.queueName.has_value(),
                          false};
    return done.at(std::size_t(step));
}

void BluetoothFixGuideModel::tick(Step step, bool isDone) {
    // Any step other than restart lands on m_didDisconnectOthers, so a later step passed here
    // would tick the first one.
    change(step == Step::restart ? m_didRestart : m_didDisconnectOthers, isDone);
}

QCoro::Task<> BluetoothFixGuideModel::setUpQueue() {
    const auto self = keepAlive();
    change(m_settingUp, true);
    const bool isSetUp =
        co_await m_services.installer.installBluetoothDriver(m_target.model, m_target.mac, m_target.serial);
    m_setupNote =
        isSetUp ? "Set up."
                : "Setting up the Bluetooth printer didn't work. Keep the USB cable connected for a minute and let "
                  "the app finish, then try again.";
    // Cleared only after the note is written, so the result is there to read when set-up stops
    // showing as running.
    change(m_settingUp, false);
    co_await m_services.installer.refreshInstalledPrintersList(DriverInstaller::Discovery::skip);
    // Checks at once instead of waiting for the next timed pass, so that a new queue is noticed
    // and set-up is no longer offered.
    co_await refresh();
}

QCoro::Task<> BluetoothFixGuideModel::sendIdentify() {
    const auto self = keepAlive();
    change(m_identifyState, IdentifyState::sending);
    const Outcome sent = co_await m_services.printerManager.sendBluetoothCommandAsync({m_target.mac, m_target.model},
                                                                                      identifyPrinterSequence());
    // This says only that the command went out. Whether the printer beeped is up to the user, who
    // answers through finish() or reportNoBeep().
    if (sent.ok)
        change(m_identifyState, IdentifyState::sent);
    else
        failIdentify(sent.text.isEmpty()
                         ? compose("The {} couldn't reach the printer over Bluetooth.", SystemWords::here().computer)
                         : sent.text);
}

void BluetoothFixGuideModel::reportNoBeep() {
    failIdentify("Start again from step 2: restart the printer, then forget and re-pair it. If it still doesn't beep, "
                 "contact Velmora support with this printer's serial number.");
}

void BluetoothFixGuideModel::failIdentify(const QString& message) {
    // Stored before the state changes, so that whoever sees the failed state finds its message
    // too.
    m_identifyFailure = message;
    change(m_identifyState, IdentifyState::failed);
}

QCoro::Task<> BluetoothFixGuideModel::finish() {
    const auto self = keepAlive();
    DriverInstaller& installer = m_services.installer;
    // A copy, because a timed check can replace m_check while this coroutine waits. The resumed
    // queue, the log line and the advice then all speak of the same one.
    const std::optional<QString> queue = m_check.queueName;
    const Resumption resumption = co_await onWorker([&] {
        // Without a queue there is nothing that could be paused, so this counts as resumed and the
        // guide ends in success.
        const Resumption resumed = queue ? resume(installer.queues.cups.tools, *queue) : Resumption::resumed;
        // The failure is forgotten only after the queue has been asked to take jobs again.
        BluetoothPrintHealth::clearAll(BluetoothPrintHealth::path(m_services.runtime.paths));
        return resumed;
    });
    installer.dismissBluetoothPrintFailure();
    const bool isResumed = resumption == Resumption::resumed;
    installer.log(compose("[BTFix] guide finished for {} — Identify confirmed, queue {} {}", m_target.serial,
                          queue.value_or("none"),
                          resumption == Resumption::keptStopped ? "kept stopped: it holds jobs"
                          : isResumed                           ? "resumed"
                                                                : "not resumed"));

    QString text = compose("Print as normal and choose {}.", printerName(queue));
    if (queue) {
        // at() throws for a value without an entry, so a new Resumption needs its advice here.
        static const std::map<Resumption, QString> advice{
            {Resumption::resumed, " If jobs were stuck earlier, the print queue has been resumed."},
            {Resumption::failed,
             " The print queue could not be resumed: if it is paused, resume it in the system's printer settings."},
            {Resumption::keptStopped,
             " The print queue is still paused: it holds a job that may have printed in part. Check whether its "
             "labels came out, then resume or cancel it in the system's printer settings."}};
        text += advice.at(resumption);
    }
    change(m_outcome, Outcome{isResumed, text});
}

// Falls back in steps: the target's own name when there is no queue, and the bare queue name when
// the installed printers don't include it.
QString BluetoothFixGuideModel::printerName(const std::optional<QString>& queue) const {
    if (!queue)
        return m_target.displayName;
    const QList<InstalledPrinter> installed = m_services.installer.state.installedPrinters();
    const auto printer = std::ranges::find(installed, *queue, &InstalledPrinter::name);
    return printer == installed.end() ? *queue : printer->displayName;
}

}
