#include "printer/BluetoothSelfTest.h"

#include "bluetooth/BluetoothServices.h"
#include "core/Compose.h"
#include "core/Files.h"
#include "core/Secrets.h"
#include "link/BluetoothKind.h"
#include "platform/SystemWords.h"
#include "printer/PrinterManager.h"

#include <QScopeGuard>

#include <iostream>

namespace corvane {

namespace {

constexpr char bleSendFlag[] = "--ble-send";
constexpr char bleScanFlag[] = "--ble-scan";
constexpr char repairFlag[] = "--bt-repair";
constexpr char selfTestFlag[] = "--bt-selftest";

constexpr char modelHint[] = "7731M";
constexpr qsizetype shownOfClassicReply = 280;
constexpr qsizetype shownOfBLEReply = 300;

constexpr char selfTestSuccess[] =
    "==== BT SELFTEST RESULT: SUCCESS — bidirectional raw BT works (printer returned its config) ====";
constexpr char selfTestFailure[] =
    "==== BT SELFTEST RESULT: FAIL — no config returned over the serial link even after a Forget+re-pair (link not up, "
    "or the printer module is in its intermittent no-transmit state) ====";

std::optional<QString> valueOf(const QStringList& arguments, const QString& flag) {
    const qsizetype at = arguments.indexOf(flag);
    return at >= 0 && at + 1 < arguments.size() ? std::optional(arguments[at + 1]) : std::nullopt;
}

bool isReport(const Outcome& reply, const char* furtherMarker = "Version") {
    const auto markers = {"Density:", "SERIAL =", "erial", furtherMarker};
    return reply.ok && std::ranges::any_of(markers, [&](const char* marker) { return reply.text.contains(marker); });
}

bool isPaired(const BluetoothAutoPairer::PairResult& pairing) {
    return pairing.ok && !pairing.address.isEmpty();
}

QString describe(const BluetoothAutoPairer::PairResult& pairing) {
    return compose("ok={} addr={} name='{}' msg={}", pairing.ok, pairing.address, pairing.name, pairing.message);
}

/// Points the hook at `sink` until the result ends, and then back at the log that it had.
auto borrow(DiagnosticHook& hook, DiagnosticHook::Sink sink) {
    return qScopeGuard([&hook, earlier = hook.exchange(std::move(sink))] { hook.exchange(earlier); });
}

}

bool BluetoothSelfTest::isRequested(const QStringList& arguments) {
    return valueOf(arguments, bleSendFlag) || arguments.contains(bleScanFlag) || valueOf(arguments, repairFlag) ||
           valueOf(arguments, selfTestFlag);
}

QCoro::Task<> BluetoothSelfTest::runRequestedMode(QStringList arguments) {
    if (const auto bleMac = valueOf(arguments, bleSendFlag))
        co_await runBLESend(*bleMac);
    else if (arguments.contains(bleScanFlag))
        co_await runBLEScan();
    else if (const auto repairMac = valueOf(arguments, repairFlag))
        co_await runRepair(*repairMac);
    else if (const auto testMac = valueOf(arguments, selfTestFlag))
        co_await run(*testMac);
}

QCoro::Task<> BluetoothSelfTest::run(QString firmwareMac) {
    const auto borrowed = borrow(m_bluetooth.pairer.diagLog, sink());
    begin(compose("==== BT SELFTEST START — target firmware MAC {} ====", firmwareMac));
    if (!co_await checkPermission(120s, true)) {
        const QString advice =
            m_bluetooth.permission.advice(compose("NOT AUTHORIZED — grant Bluetooth to Corvane in {}, then re-run.",
                                                  SystemWords::here().bluetoothPermission),
                                          "NOT AUTHORIZED —", "re-run");
        log(compose("{} Continuing anyway to capture what {} returns…", advice, SystemWords::here().bluetoothLibrary));
    }
    logPairedDevices();

    const Pairing pairing = co_await pair(firmwareMac, false);
    log("pairPrinter → " + describe(pairing));
    if (!isPaired(pairing)) {
        log("==== BT SELFTEST DONE — could not pair/reach the printer ====");
        co_return;
    }
    const Outcome reply = co_await readBack(pairing.address);
    logExchange("send+receive", reply, shownOfClassicReply);
    if (isReport(reply, "Bluetooth")) {
        log(selfTestSuccess);
        co_return;
    }

    log("read-back empty after pair — attempting automatic Forget + re-pair (PIN ****)…");
    const Pairing repair = co_await pair(pairing.address, true);
    log(compose("repairPrinter → ok={} addr={} msg={}", repair.ok, repair.address, repair.message));
    if (!isPaired(repair)) {
        log(selfTestFailure);
        co_return;
    }
    const Outcome secondReply = co_await readBack(repair.address);
    logExchange("send+receive (post-repair)", secondReply, 0);
    if (isReport(secondReply))
        log("RECOVERED — automatic re-pair restored the bidirectional link.");
    log(isReport(secondReply) ? selfTestSuccess : selfTestFailure);
}

QCoro::Task<> BluetoothSelfTest::runRepair(QString firmwareMac) {
    const auto borrowed = borrow(m_bluetooth.pairer.diagLog, sink());
    begin(compose("==== BT REPAIR START — Forget + re-pair (PIN ****) for {} ====", firmwareMac));
    co_await checkPermission(120s, true);

    const Pairing repair = co_await pair(firmwareMac, true);
    log("repairPrinter → " + describe(repair));
    if (!isPaired(repair)) {
        log(compose(
            "==== BT REPAIR DONE — could not Forget+re-pair (see msg above; may need a manual {} → Forget) ====",
            SystemWords::here().bluetoothSettings));
        co_return;
    }
    const Outcome reply = co_await readBack(repair.address);
    logExchange("send+receive", reply, shownOfClassicReply);
    log(isReport(reply) ? "==== BT REPAIR RESULT: SUCCESS — re-paired (PIN ****) and the cu link reads back ===="
                        : "==== BT REPAIR RESULT: re-paired OK, but read-back still empty — the 341P module may be in "
                          "its intermittent no-transmit state; retry, or use USB / Wi-Fi (TCP 9100) ====");
}

QCoro::Task<> BluetoothSelfTest::runBLESend(QString mac) {
    const auto borrowed = borrow(m_bluetooth.transport.diagLog, sink());
    begin(compose("==== BLE SEND TEST START — target {} ====", mac));
    co_await checkPermission(60s, false);
    log(compose("auto-select: printerUsesBLE({}) = {}", mac, printerUsesBLE(mac)));

    const Outcome reply = co_await m_bluetooth.transport.send(
        {.btMac = mac, .data = ReportReader::plainRequest, .read = true, .timeout = 8s});
    logExchange("BLE send+receive", reply, shownOfBLEReply);
    log(isReport(reply) ? "==== BLE SEND TEST: SUCCESS — bidirectional BLE works (printer returned config) ===="
                        : "==== BLE SEND TEST: FAIL — no config returned ====");
}

QCoro::Task<> BluetoothSelfTest::runBLEScan() {
    begin("==== BLE SCAN START ====");
    co_await checkPermission(60s, false);
    const QStringList nameHints{"7731", "318K", "VELMORA", "TQ518", "TV", "TSC", "TALVORIN", "PRINTER", "LABEL"};
    co_await m_bluetooth.bleScan.run(14s, nameHints, sink());
    log("==== BLE SCAN DONE ====");
}

QCoro::Task<bool> BluetoothSelfTest::checkPermission(Duration timeout, bool reportsRadio) {
    BluetoothPermission& permission = m_bluetooth.permission;
    const bool isAuthorized = co_await permission.ensureAuthorized(timeout);
    log(compose("Bluetooth permission: auth={}{} authorized={}", permission.statusDescription(),
                reportsRadio ? " radio=" + permission.radioDescription() : QString(), isAuthorized));
    co_return isAuthorized;
}

QCoro::Task<BluetoothSelfTest::Pairing> BluetoothSelfTest::pair(QString mac, bool forceRepair) {
    return m_bluetooth.pairer.pairPrinter(
        {.firmwareMac = mac, .modelHint = modelHint, .forceRepair = forceRepair, .allowInquiry = true});
}

QCoro::Task<Outcome> BluetoothSelfTest::readBack(QString address) {
    return m_manager.sendBluetoothQueryAsync({address, modelHint}, ReportReader::plainRequest, 7s);
}

void BluetoothSelfTest::logPairedDevices() const {
    const auto devices = m_bluetooth.platform.classic.pairedDevices();
    if (!devices) {
        log(m_bluetooth.permission.advice(
            compose("pairedDevices()==nil — Bluetooth permission likely NOT granted ({} → Corvane).",
                    SystemWords::here().bluetoothPermission),
            "pairedDevices()==nil — no list of paired devices.", "re-run"));
        return;
    }
    const auto orUnknown = [](const QString& text) { return text.isEmpty() ? "?" : text; };
    log(compose("paired devices: {}", devices->size()));
    for (const ClassicDevice& device : *devices) {
        log(compose("  paired name='{}' addr={} major={} minor={} connected={}", orUnknown(device.name),
                    orUnknown(device.address), device.majorClass, device.minorClass, device.isConnected));
    }
}

void BluetoothSelfTest::logExchange(const QString& name, const Outcome& reply, qsizetype shownLength) const {
    log(compose("{} → ok={} respLen={}", name, reply.ok, reply.text.size()));
    if (shownLength > 0) {
        // Masked while its lines are still lines.
        QString flattened = Secrets::redactReport(reply.text).replace(u'\r', u' ').replace(u'\n', " | ");
        log("response: " + flattened.left(shownLength));
    }
}

void BluetoothSelfTest::begin(const QString& firstLine) const {
    QFile::remove(m_runtime.paths.logFile(fileName));
    log(firstLine);
}

void BluetoothSelfTest::log(const QString& message) const {
    const QString masked = Secrets::scrub(message);
    const QString stamp = toUtcDateTime(m_runtime.clock.now()).toString("yyyy-MM-dd HH:mm:ss '+0000'");
    Files::append(m_runtime.paths.logFile(fileName), compose("[{}] {}\n", stamp, masked).toUtf8());
    std::cout << "[BTSelfTest] " << masked.toStdString() << std::endl;
}

DiagnosticHook::Sink BluetoothSelfTest::sink() const {
    return [this](const QString& line) { log(line); };
}

}
