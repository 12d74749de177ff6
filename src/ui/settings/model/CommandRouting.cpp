/*
 * Picks a road for each command or block of data, and turns the outcome into the window's alert or
 * a returned reply. sendPrinterCommand and sendRawCommand ask shareTarget first and hand a shared
 * printer's work to relayToShare. sendPrinterCommandWithResult and sendData do not ask, so their
 * callers must have ruled out a shared printer, as CommandConsole::send does with isSharedIPP. The
 * coroutines hold the object by a shared pointer, because the window may drop it while they wait.
 */
#include "ui/settings/model/CommandRouting.h"

#include "installer/DriverInstaller.h"
#include "share/RelayAction.h"

namespace corvane {

namespace {

constexpr Duration wiredReplyTimeout = 6s;
constexpr Duration bluetoothReplyTimeout = 8s;
constexpr char notForSharedPrinter[] =
    "Not available for a shared printer — it is managed on the computer that shares it.";

/// The bare report does not say whose it is, so its request is given the serial's line.
QString expanded(const QString& command) {
    // Case and surrounding blanks do not count, so "allconfig" with the line end that the console
    // appends still matches. Any other command goes out exactly as it came.
    if (command.trimmed().toUpper() != u"ALLCONFIG")
        return command;
    return escExitPrefix + QString(ReportReader::plainRequest).trimmed();
}

}

// The order of the members matters: m_target refers into the window that m_window keeps alive, and
// the path of the cache is found through m_target.
CommandRouting::CommandRouting(std::shared_ptr<MoreSettingsModel> window)
    : m_window(std::move(window)),
      m_target(m_window->target),
      m_shareSeenCache(ShareSeenStore::load(ShareSeenStore::path(m_target.services.runtime.paths))) {}

bool CommandRouting::isSharedIPP() const {
    const auto engine = m_target.services.installer.sharedEngineInfo(m_target.printer.deviceURI);
    // An engine on this very computer does not make the printer a shared one.
    return engine && !engine->isLocalHost();
}

std::optional<ShareRelayClient::Target> CommandRouting::shareTarget() const {
    return ShareRelayClient::target(m_target.services.installer.queues.cups.engines, m_target.printer.deviceURI);
}

// Says no for a printer without a share target, so a refusal here tells nothing about what a
// directly attached printer can do.
bool CommandRouting::shareAllows(const QString& action) const {
    const auto target = shareTarget();
    if (!target)
        return false;
    const ShareSeen share = m_shareSeenCache.value(shareKey(target->serial, target->transport));
    return share.api >= 1 && share.allowed.contains(action);
}

QCoro::Task<> CommandRouting::sendPrinterCommand(QString command, QString message) {
    const auto self = shared_from_this();
    PrinterManager& manager = m_target.services.printerManager;
    // The relay takes named actions, not printer commands. A command that matches no action is
    // answered with a sentence and is not tried over Bluetooth or the wire.
    if (const auto target = shareTarget()) {
        if (const auto action = ShareRelayClient::relayAction(command))
            co_await relayToShare(*target, *action, message);
        else
            m_window->showResult(notForSharedPrinter);
    } else if (co_await m_target.useBluetoothForCommands()) {
        report(co_await manager.sendBluetoothCommandAsync(m_target.bluetoothAddress(), command), message);
    } else {
        report(co_await manager.sendCommandOnlyTo(m_target.wiredAddress(), command), message);
    }
}

QCoro::Task<> CommandRouting::sendRawCommand(QByteArray data, QString message) {
    const auto self = shared_from_this();
    // For a shared printer only the exact bytes of restartCommand() have an action. The target
    // stays in scope in the else branches, where it is known to be set.
    if (const auto target = shareTarget(); !target)
        report(co_await sendData(data), message);
    else if (data == restartCommand())
        co_await relayToShare(*target, {.name = RelayAction::restart}, message);
    else
        m_window->showResult(notForSharedPrinter);
}

// The arguments are taken by value, since the coroutine still needs them after the caller's own
// may be gone.
QCoro::Task<> CommandRouting::relayToShare(ShareRelayClient::Target target, ShareRelayClient::Action action,
                                           QString message) {
    const auto self = shared_from_this();
    const ShareRelayClient::Answer answer =
        co_await ShareRelayClient::action(m_target.services.runtime.clock, target, action);
    // One still being sent says so itself. Told as a failure, it would be sent again, and might print twice.
    if (answer.isUnderWay)
        m_window->showResult(answer.text);
    else
        report(answer, message);
}

QCoro::Task<QString> CommandRouting::sendPrinterCommandWithResult(QString command) {
    const auto self = shared_from_this();
    PrinterManager& manager = m_target.services.printerManager;
    command = expanded(command);
    if (!co_await m_target.useBluetoothForCommands())
        co_return (co_await manager.sendCommandRawTo(m_target.wiredAddress(), command, wiredReplyTimeout)).text;

    // Many commands have no answer, so a blank reply over Bluetooth becomes a sentence and the
    // transcript still gains a readable line.
    const Outcome reply =
        co_await manager.sendBluetoothCommandAsync(m_target.bluetoothAddress(), command, bluetoothReplyTimeout);
    co_return reply.text.trimmed().isEmpty() ? "Command sent (no response from the printer)." : reply.text;
}

QCoro::Task<Outcome> CommandRouting::sendData(QByteArray data) {
    const auto self = shared_from_this();
    PrinterManager& manager = m_target.services.printerManager;
    if (co_await m_target.useBluetoothForCommands())
        co_return co_await manager.sendBluetoothRawAsync(m_target.bluetoothAddress(), data);
    co_return co_await manager.sendRawDataTo(m_target.wiredAddress(), data);
}

// The caller's message stands for success, and the outcome's own text is shown only after a
// failure.
void CommandRouting::report(const Outcome& outcome, const QString& message) {
    m_window->showResult(outcome.ok ? message : "Command failed: " + outcome.text);
}

}
