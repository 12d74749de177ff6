/*
 * Routes requests from the user interface to a printer over USB, TCP or Bluetooth, and keeps the
 * state that the interface shows: attached printers, selection, status, console text and the last
 * configuration report. A request is first checked against the firmware hold, then given a road,
 * and its blocking part runs in onWorker(); the members are updated after the co_await, and
 * changed() tells the interface. The TransportAware methods choose the road themselves through
 * roadTo(), while the others go by the address they are given. Firmware uploads pass through
 * sendFirmwareSmart(), which keeps the printer's other roads locked for as long as the image is
 * being sent.
 */
#include "printer/PrinterManager.h"

#include "bluetooth/BluetoothServices.h"
#include "core/Mac.h"
#include "core/Secrets.h"
#include "core/Text.h"
#include "core/Workers.h"
#include "printer/BluetoothAutoSend.h"
#include "printer/Diagnostics.h"
#include "printer/USBPrinters.h"
#include "queues/InstallerState.h"
#include "registry/PrinterLookupTable.h"

namespace corvane {

namespace {

Outcome refused() {
    return Outcome::failure(FirmwareHold::refusal);
}

// For diagnostic lines; an empty address is written as "nil", so that it can be told from a value
// that was cut off.
QString describe(const PrinterAddress& address) {
    return compose("serial={} ip={}", address.serial, address.ipAddress.isEmpty() ? "nil" : address.ipAddress);
}

// USB wins whenever the printer is there, even if an address is known. An address of nothing but
// spaces counts as none, and with neither road the result is empty.
std::optional<FirmwareTransport> firmwareTransport(bool isOnUSB, const QString& ipAddress) {
    if (isOnUSB)
        return FirmwareTransport{};
    if (const QString ip = ipAddress.trimmed(); !ip.isEmpty())
        return FirmwareTransport{ip};
    return std::nullopt;
}

}

// Members are initialised in the order of their declaration, so m_sender has to stand before
// m_reports, which is built from it.
PrinterManager::PrinterManager(Runtime runtime, Links& links, BluetoothServices& bluetooth,
                               PrinterLookupTable& registry, const InstallerState& installer)
    : m_runtime(runtime),
      m_links(links),
      m_bluetooth(bluetooth),
      m_installer(installer),
      m_sender{runtime.paths, links},
      m_reports{m_sender, registry} {}

// Answers from the list that loadPrinters() last fetched and does not ask the bus.
QStringList PrinterManager::printers() const {
    QStringList serials;
    for (const PrinterInfo& printer : m_attached)
        serials += printer.serialNumber;
    return serials;
}

QCoro::Task<> PrinterManager::loadPrinters() {
    m_attached = co_await onWorker([this] { return m_links.usb.makersPrinters(); });
    for (int position = 0; const PrinterInfo& printer : std::as_const(m_attached)) {
        hubDiagnostic(compose("[{}] {} {} (SN: {}) VID: 0x{} PID: 0x{}", position++, printer.vendorName,
                              printer.productName, printer.serialNumber, hexDigits(quint64(printer.vid), 4),
                              hexDigits(quint64(printer.pid), 4)));
    }
    // A selected printer that is gone is not replaced at once: the selection falls back to none,
    // and the next load picks the first one attached. Each of the three branches emits changed()
    // exactly once, the first two through selectPrinter().
    if (m_selectedPrinter == noSelection && !m_attached.isEmpty())
        selectPrinter(m_attached.first().serialNumber);
    else if (!printers().contains(m_selectedPrinter) || m_selectedPrinter.isEmpty())
        selectPrinter(noSelection);
    else
        emit changed();
}

// The serial is remembered even if no attached printer matches it; m_currentPrinter is then empty,
// and the methods that rely on it report that there is no printer.
void PrinterManager::selectPrinter(const QString& serial) {
    m_selectedPrinter = serial;
    m_currentPrinter = serial == noSelection ? std::nullopt : bestSerialMatch(m_attached, serial);
    if (serial != noSelection)
        hubDiagnostic(m_currentPrinter ? "Current Printer: " + m_currentPrinter->serialNumber
                                       : "No matching printer found.");
    emit changed();
}

// Fill in whichever identities are known; the rest stay empty. A refusal is logged here, so
// callers need only return.
bool PrinterManager::isHeld(const FirmwareHold::Printer& printer) const {
    if (!FirmwareHold::holds(m_runtime.paths, printer, m_runtime.clock.now()))
        return false;
    hubDiagnostic(compose("Not sent (serial={} ip={} bt={}): {}", printer.serial, printer.ipAddress,
                          printer.bluetoothMac, FirmwareHold::refusal));
    return true;
}

QCoro::Task<> PrinterManager::getCurrentStatus() {
    // A copy, because m_currentPrinter can change while the worker runs.
    const std::optional<PrinterInfo> printer = m_currentPrinter;
    if (printer && isHeld({.serial = printer->serialNumber}))
        co_return; // The last status still stands.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    m_status = co_await onWorker([this, printer] { return printer ? m_sender.status(*printer) : QString("Off"); });
    emit changed();
}

// Searches the bus afresh. A printer that is found becomes the current one, though
// m_selectedPrinter is left as it was; a failed search leaves both alone. Use serialOnUSBBus() to
// ask without this side effect.
QCoro::Task<std::optional<PrinterInfo>> PrinterManager::findUSBPrinter(QString serial) {
    const auto printer =
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        co_await onWorker([this, serial] { return searchUSBPrinter(m_links.usb, m_runtime.clock, serial); });
    if (printer)
        m_currentPrinter = printer;
    co_return printer;
}

// An empty serial is answered with false before the bus is asked. The lambda copies the serial
// because this is not a coroutine: the parameter is gone once the task is returned.
QCoro::Task<bool> PrinterManager::serialOnUSBBus(QString serial) {
    return onWorker(
        [this, serial] { return !serial.isEmpty() && bestSerialMatch(m_links.usb.makersPrinters(), serial); });
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
QCoro::Task<Outcome> PrinterManager::onUSBPrinter(QString serial, std::function<Outcome(const PrinterInfo&)> exchange) {
    // The hold is asked about before the search, so a held printer's bus is left alone and
    // m_currentPrinter does not change.
    if (isHeld({.serial = serial}))
        co_return refused();
    const std::optional<PrinterInfo> printer = co_await findUSBPrinter(serial);
    if (!printer)
        co_return usbPrinterNotFound(serial);
    // Capturing by reference works because this coroutine's frame, which owns exchange and
    // printer, stays alive until the worker is done.
    co_return co_await onWorker([&] { return exchange(*printer); });
}

// An unchanged text emits nothing, which spares the interface a needless update.
void PrinterManager::setCommandResult(QString text) {
    if (text == m_commandResult)
        return;
    m_commandResult = std::move(text);
    emit changed();
}

void PrinterManager::appendToConsole(const QString& entry) {
    setCommandResult(m_commandResult + entry + u'\n');
}

// The printer is fixed when the command is entered, so a later change of selection does not
// redirect commands that still wait.
QCoro::Task<> PrinterManager::sendCommand(QString command) {
    const std::optional<PrinterInfo> printer = m_currentPrinter;
    if (!printer) {
        appendToConsole("Error: No USB printer connected.");
        co_return;
    }
    // One at a time, so that the replies stand in the console in the order in which the commands were sent.
    m_consoleCommands.push_back({*printer, std::move(command)});
    // More than one entry means that another call is already in the loop below and will reach this
    // command. If A is under way when B arrives, the size is 2 and B's call returns; A's loop
    // removes A and then sends B.
    if (m_consoleCommands.size() > 1)
        co_return;
    while (!m_consoleCommands.empty()) {
        const ConsoleCommand next = m_consoleCommands.front();
        // Asked again for each command just before it goes, since a hold may have begun while the
        // command waited.
        if (isHeld({.serial = next.printer.serialNumber}))
            appendToConsole(compose("Error: {}", FirmwareHold::refusal));
        else
            appendToConsole(
                (co_await onWorker([this, next] { return m_sender.fromConsole(next.printer, next.command); })).text);
        // Removed only after the reply is in the console. If it were removed before the co_await,
        // a command entered meanwhile would find an empty queue and start a second loop.
        m_consoleCommands.pop_front();
    }
}

// The common path of the three command styles. An address with an IP goes over TCP without a look
// at the USB bus, unlike in sendRawDataTo(); without one it goes over USB.
QCoro::Task<Outcome> PrinterManager::send(PrinterAddress address, QString command, CommandStyle style) {
    command = command.trimmed();
    hubDiagnostic(compose("{} {} cmd={}", style.tag(true), describe(address), Secrets::scrub(command).left(60)));

    Outcome outcome;
    if (address.ipAddress.isEmpty()) {
        // No check of the hold is needed in this branch, as onUSBPrinter() makes it; the TCP
        // branch has to make its own.
        outcome = co_await onUSBPrinter(
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            address.serial, [&](const PrinterInfo& printer) { return m_sender.overUSB(printer, command, style); });
    } else if (isHeld({.serial = address.serial, .ipAddress = address.ipAddress})) {
        outcome = refused();
    } else {
        outcome =
            co_await onWorker([&] { return m_sender.overTCP(address.serial, address.ipAddress, command, style); });
    }

    if (!outcome.ok)
        hubDiagnostic(style.tag(false) + u' ' + outcome.text);
    // A silent network printer gets a sentence for the caller, but no line in the console.
    if (outcome.text.isEmpty())
        co_return Outcome::success("Command sent (no response from TCP printer).");
    // Failures go to the console as well. The style that reads no reply writes nothing there,
    // whatever the outcome.
    if (style.reply != CommandStyle::Reply::notRead)
        appendToConsole(outcome.text);
    co_return outcome;
}

QCoro::Task<Outcome> PrinterManager::sendCommandTo(PrinterAddress address, QString command,
                                                   std::optional<Duration> timeout) {
    return send(address, command, CommandStyle::plain(timeout));
}

QCoro::Task<Outcome> PrinterManager::sendCommandRawTo(PrinterAddress address, QString command, Duration timeout) {
    return send(address, command, CommandStyle::raw(timeout));
}

QCoro::Task<Outcome> PrinterManager::sendCommandOnlyTo(PrinterAddress address, QString command) {
    // The Bluetooth link is shown the command before it is sent, so that it can take note of a
    // factory reset.
    m_bluetooth.classicLink.noteIfFactoryReset(command.toUtf8());
    return send(address, command, CommandStyle::only());
}

// The command is wrapped in the tag, and the closing tag serves as the terminator to read up to. A
// hold or a missing printer arrives as a failed reply, so resultOf() has to deal with that as well
// as with a reply that breaks off.
QCoro::Task<PrinterEnvelope::SendResult> PrinterManager::sendEnveloped(QString serial, QString tag, QString command,
                                                                       Duration timeout) {
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const Outcome reply = co_await onUSBPrinter(serial, [&](const PrinterInfo& printer) {
        return m_sender.untilTerminator(printer, PrinterEnvelope::wrap(tag, command), PrinterEnvelope::closingTag(tag),
                                        timeout);
    });
    co_return PrinterEnvelope::resultOf(tag, reply, serial);
}

QCoro::Task<Outcome> PrinterManager::sendRawDataTo(PrinterAddress address, QByteArray data) {
    // At most the first 256 bytes are shown, masked before they are turned into hexadecimal, so a
    // large job does not flood the log.
    hubDiagnostic(compose("[sendRawDataTo] {} bytes={} hex={}", describe(address), data.size(),
                          hexBytes(Secrets::maskBytes(data.left(256)))));
    // USB is preferred even when an address is given; the network is used only if the serial is
    // not on the bus. Without an address the bus is not asked here, because onUSBPrinter()
    // searches it anyway.
    if (!address.ipAddress.isEmpty() && !co_await serialOnUSBBus(address.serial)) {
        if (isHeld({.serial = address.serial, .ipAddress = address.ipAddress}))
            co_return refused();
        co_return co_await onWorker([&] { return m_sender.rawOverTCP(address.serial, address.ipAddress, data); });
    }
    co_return co_await onUSBPrinter(address.serial,
                                    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
                                    [&](const PrinterInfo& printer) { return m_sender.rawOverUSB(printer, data); });
}

// The result has no field for an error here, so a refusal is returned as the single line of the
// transcript, with an empty reply.
QCoro::Task<WiFiScanResult> PrinterManager::sendWifiScan(QString serial, Duration totalTimeout) {
    if (isHeld({.serial = serial}))
        co_return WiFiScanResult{.reply = {}, .transcript = {FirmwareHold::refusal}};
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    co_return co_await onWorker([=, this] { return scanWiFi(m_links.usb, serial, totalTimeout); });
}

QString PrinterManager::bluetoothMAC(const InstalledPrinter& printer) const {
    // The namespace is spelled out because the member of the same name hides the free function.
    return corvane::bluetoothMAC(printer, m_installer.installedPrinters(), m_reports.registry.entries());
}

QString PrinterManager::bluetoothPIN(const QString& mac) const {
    const QString reported = m_allConfig.value("BluetoothPIN").trimmed();
    // The PIN in the last report is used only for the printer that the report came from. The test
    // for an empty key matters: without it, an unusable address and a report without one would
    // compare equal, and another printer's PIN would be offered.
    const bool isItsReport = !macKey(mac).isEmpty() && macKey(mac) == macKey(m_allConfig.value("BluetoothMAC"));
    return isItsReport && !reported.isEmpty() ? reported : m_runtime.configuration.pairingPIN;
}

// Without a replyTimeout no reply is read, and the request carries 3 s as its timeout. The hold is
// looked up by the Bluetooth address alone, the one identity known here.
QCoro::Task<Outcome> PrinterManager::sendBluetooth(BluetoothAddress address, QByteArray data,
                                                   std::optional<Duration> replyTimeout, bool mayResend) {
    if (isHeld({.bluetoothMac = address.btMac}))
        co_return refused();
    const BluetoothRequest request{.btMac = address.btMac,
                                   .modelHint = address.modelHint,
                                   .data = data,
                                   .read = replyTimeout.has_value(),
                                   .mayResend = mayResend,
                                   .timeout = replyTimeout.value_or(3s)};
    co_return co_await sendBluetoothAuto(&m_bluetooth, request, bluetoothPIN(address.btMac));
}

QCoro::Task<Outcome> PrinterManager::sendBluetoothCommandAsync(BluetoothAddress address, QString command,
                                                               std::optional<Duration> replyTimeout) {
    // The line end is added only if it is missing, unlike on the wired roads, where it is always
    // added.
    return sendBluetooth(address, (command.endsWith("\r\n") ? command : command + "\r\n").toUtf8(), replyTimeout);
}

// Passes true for mayResend, so use it only for bytes that may reach the printer twice without
// harm.
QCoro::Task<Outcome> PrinterManager::sendBluetoothQueryAsync(BluetoothAddress address, QByteArray query,
                                                             Duration replyTimeout) {
    return sendBluetooth(address, query, replyTimeout, true);
}

QCoro::Task<Outcome> PrinterManager::sendBluetoothRawAsync(BluetoothAddress address, QByteArray data) {
    return sendBluetooth(address, data, std::nullopt);
}

// Settles the road once for the three TransportAware methods: either bluetooth is set, or wired is
// the address to use.
QCoro::Task<PrinterManager::Road> PrinterManager::roadTo(InstalledPrinter printer) {
    const QString mac = bluetoothMAC(printer);
    const RemoteTransport transport =
        remoteTransport(printer, co_await serialOnUSBBus(printer.serialNumber), !mac.isEmpty());
    // The IP is filled in only if the network was chosen. Left empty, it makes send() and
    // sendRawDataTo() take USB, even for a printer that has an address.
    Road road{{printer.serialNumber, transport == RemoteTransport::network ? printer.ipAddress : QString()}};
    if (transport == RemoteTransport::bluetooth)
        road.bluetooth = {mac, printer.model};
    // All the identities are checked, not just that of the chosen road: a printer held under its
    // IP is refused over Bluetooth too.
    road.isHeld = isHeld({.serial = printer.serialNumber, .ipAddress = printer.ipAddress, .bluetoothMac = mac});
    co_return road;
}

// No reply is read on either road: the Bluetooth call is given no timeout, and the wired one uses
// the style that does not read.
QCoro::Task<Outcome> PrinterManager::sendCommandTransportAware(InstalledPrinter printer, QString command) {
    const Road road = co_await roadTo(printer);
    if (road.isHeld)
        co_return refused();
    if (road.bluetooth)
        co_return co_await sendBluetoothCommandAsync(*road.bluetooth, command);
    co_return co_await sendCommandOnlyTo(road.wired, command);
}

QCoro::Task<Outcome> PrinterManager::sendCommandRawTransportAware(InstalledPrinter printer, QString command,
                                                                  Duration timeout) {
    const Road road = co_await roadTo(printer);
    if (road.isHeld)
        co_return refused();
    // The same timeout applies to both roads, and passing it is what makes the Bluetooth send read
    // a reply.
    if (road.bluetooth)
        co_return co_await sendBluetoothCommandAsync(*road.bluetooth, command, timeout);
    co_return co_await sendCommandRawTo(road.wired, command, timeout);
}

QCoro::Task<Outcome> PrinterManager::sendRawTransportAware(InstalledPrinter printer, QByteArray data) {
    const Road road = co_await roadTo(printer);
    if (road.isHeld)
        co_return refused();
    if (road.bluetooth)
        co_return co_await sendBluetoothRawAsync(*road.bluetooth, data);
    // With an IP in the address, sendRawDataTo() asks the bus once more and switches to USB if the
    // printer has been plugged in since.
    co_return co_await sendRawDataTo(road.wired, data);
}

void PrinterManager::editAllConfig(const QString& key, const QString& value) {
    // A missing key reads as an empty string, so without contains() setting a new key to "" would
    // look like no change and the key would not be stored.
    if (m_allConfig.contains(key) && m_allConfig.value(key) == value)
        return;
    m_allConfig[key] = value;
    emit changed();
}

// A failed read leaves the last report in place and emits nothing. The argument is returned as it
// came, so callers can publish and return in one step.
std::optional<AllConfig> PrinterManager::publish(std::optional<AllConfig> report) {
    if (report) {
        m_allConfig = *report;
        emit changed();
    }
    return report;
}

QCoro::Task<std::optional<AllConfig>> PrinterManager::parseAllConfig() {
    const std::optional<PrinterInfo> printer = m_currentPrinter;
    if (!printer) {
        hubDiagnostic("parseAllConfig: No printer selected");
        co_return std::nullopt;
    }
    if (isHeld({.serial = printer->serialNumber}))
        co_return std::nullopt;
    co_return publish(co_await onWorker([&] { return m_reports.plainOverUSB(*printer); }));
}

// Without a serial the current printer is meant, but it is searched for again, so one that has
// been unplugged is noticed before the request is sent.
QCoro::Task<std::optional<AllConfig>>
PrinterManager::parseAllConfigEnveloped(Duration timeout, std::optional<QString> serial, Caller caller) {
    if (!serial && m_currentPrinter)
        serial = m_currentPrinter->serialNumber;
    // The firmware upload reads reports while its own hold is in force and would otherwise be
    // refused by it.
    if (serial && caller != Caller::firmwareUpload && isHeld({.serial = *serial}))
        co_return std::nullopt;
    std::optional<PrinterInfo> printer;
    if (serial)
        printer = co_await findUSBPrinter(*serial);
    if (!printer) {
        hubDiagnostic("parseAllConfigEnveloped: No printer selected");
        co_return std::nullopt;
    }
    co_return publish(co_await onWorker([&] { return m_reports.envelopedOverUSB(*printer, timeout); }));
}

QCoro::Task<std::optional<AllConfig>> PrinterManager::parseAllConfigTCP(QString ipAddress, Caller caller) {
    // Only the address is known here, so a hold is found by IP and not by serial.
    if (caller != Caller::firmwareUpload && isHeld({.ipAddress = ipAddress}))
        co_return std::nullopt;
    co_return publish(co_await onWorker([&] { return m_reports.overTCP(ipAddress); }));
}

// The hold is checked in sendBluetooth(); a refusal reaches fromBluetooth() as a failed outcome.
QCoro::Task<std::optional<AllConfig>> PrinterManager::parseAllConfigBluetooth(BluetoothAddress address) {
    co_return publish(
        ReportReader::fromBluetooth(co_await sendBluetoothQueryAsync(address, ReportReader::plainRequest, 4s)));
}

// Uses the same rule as sendFirmwareSmart(), so the two agree as long as the printer stays where
// it is. The search makes a printer found on USB the current one.
QCoro::Task<std::optional<FirmwareTransport>> PrinterManager::selectFirmwareTransport(PrinterAddress address) {
    co_return firmwareTransport((co_await findUSBPrinter(address.serial)).has_value(), address.ipAddress);
}

QCoro::Task<FirmwareResult> PrinterManager::sendFirmwareSmart(FirmwareUpload upload) {
    // Two images that interleave ruin both, and may leave the printer unable to start.
    if (FirmwareHold::isHeldByAnother(m_runtime.paths, {.serial = upload.serial, .ipAddress = upload.ipAddress},
                                      upload.holdOwner, m_runtime.clock.now()))
        co_return FirmwareResult{Outcome::failure(FirmwareHold::anotherUpload)};
    const std::optional<PrinterInfo> printer = co_await findUSBPrinter(upload.serial);
    const std::optional<FirmwareTransport> transport = firmwareTransport(printer.has_value(), upload.ipAddress);
    if (!transport)
        co_return FirmwareResult{Outcome::failure("No reachable transport for this printer (no USB, no IP).")};
    // Every address under which the registry knows this serial is added, so that a job sent to an
    // old or second address is kept out too. OtherRoads::hold() drops the blanks and repeats.
    for (const PrinterLookupEntry& entry : m_reports.registry.entries()) {
        if (serialsMatch(entry.serialNumber, upload.serial))
            upload.networkAddresses += entry.ipAddress;
    }
    // Locking and sending share one worker call: otherRoads lives until the sender has returned
    // and is released when the lambda ends.
    const Outcome outcome = co_await onWorker([&] {
        const auto otherRoads = OtherRoads::hold(m_links, m_runtime, upload, transport->ip);
        if (!otherRoads)
            return Outcome::failure(FirmwareHold::jobStillUnderWay);
        // Without a USB printer the transport can only have come from an address, so ip is set
        // when it is read here.
        return printer ? sendFirmwareTo(m_links.usb, *printer, upload)
                       : sendFirmwareTCPTo(m_links.tcp, m_runtime.paths, *transport->ip, upload);
    });
    co_return FirmwareResult{outcome, transport};
}

}
