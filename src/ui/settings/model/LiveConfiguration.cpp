/*
 * Keeps the key and value pairs that one settings window shows and decides when to replace them.
 * They begin as a seed from the registry and give way to a remembered, stored or newly read
 * report, each of which goes through show(). From then on m_lastRefreshed is set, and newer
 * printer records no longer reseed the values. One read runs at a time, guarded by m_isRefreshing,
 * and a caller that needs a later one queues in m_waitingForRead.
 */
#include "ui/settings/model/LiveConfiguration.h"

#include "core/Text.h"
#include "link/Links.h"
#include "printer/InfoRefreshMemo.h"
#include "share/AllConfigCache.h"

namespace corvane {

namespace {

constexpr Duration usbReadTimeout = 3s;
// The whole report text travels inside the parsed configuration under this key. refreshInformation
// takes it out for the cache, and tabAppeared puts it back when it parses the stored text.
constexpr char rawResponseKey[] = "RawResponse";

// Pairs each configuration key with the registry field that fills it. The keys must be spelled as
// the readers of the configuration spell them, or the seeded value will not be found.
constexpr std::pair<const char*, QString PrinterLookupEntry::*> seededValues[] = {
    {"Firmware", &PrinterLookupEntry::firmware},
    {"Speed", &PrinterLookupEntry::speed},
    {"Darkness", &PrinterLookupEntry::darkness},
    {"PaperWidth", &PrinterLookupEntry::paperWidth},
    {"PaperHeight", &PrinterLookupEntry::paperHeight},
    {"GapSize", &PrinterLookupEntry::gapSize},
    {"LabelType", &PrinterLookupEntry::labelType},
    {"EthernetMAC", &PrinterLookupEntry::ethernetMAC},
    {"WiFiMAC", &PrinterLookupEntry::wifiMAC},
    {"BluetoothMAC", &PrinterLookupEntry::bluetoothMAC},
    {"EthernetActive", &PrinterLookupEntry::ethernetEnabled},
    {"WiFiActive", &PrinterLookupEntry::wifiEnabled},
    {"BluetoothActive", &PrinterLookupEntry::bluetoothEnabled},
    {"Serial", &PrinterLookupEntry::serialNumber},
};

}

LiveConfiguration::LiveConfiguration(PrinterTarget target) : m_target(std::move(target)) {
    seedAllConfigFromCache();
}

// Prefers the registry entry of the printer's own connection type. Without an entry the values are
// left as they are, which is why adoptLatest clears them first.
void LiveConfiguration::seedAllConfigFromCache() {
    const auto entry = m_target.matchingLookupEntry(m_target.printer.connectionType);
    if (!entry)
        return;
    for (const auto& [key, field] : seededValues)
        m_allConfig[key] = (*entry).*field;
    m_allConfig["WiFiIP"] = m_target.printer.ipAddress;
    // Comes last, because the loop and the line above may both have stored blanks. An entry with
    // speed "4" and no darkness leaves a Speed key and no Darkness key.
    m_allConfig.removeIf([](AllConfig::iterator item) { return item.value().isEmpty(); });
}

void LiveConfiguration::adoptLatest(const InstalledPrinter& printer) {
    m_target.printer = printer;
    if (!m_lastRefreshed) { // What is shown is still the registry's, which knows the new address too.
        m_allConfig.clear();
        seedAllConfigFromCache();
    }
    // Sent even when the report stays, since refreshStatus is worked out from the new record's
    // status and address.
    emit changed();
}

RefreshStatus LiveConfiguration::refreshStatus() const {
    const WallTime now = m_target.services.runtime.clock.now();
    const Duration cooldown = m_target.usesNetworkPath()
                                  ? m_target.services.links.traffic.cooldownRemaining(m_target.printer.ipAddress, now)
                                  : 0s;
    return {.isOnline = m_target.printerReady(),
            .isRefreshing = m_isRefreshing,
            .lastRefreshed = m_lastRefreshed,
            .cooldown = std::chrono::ceil<std::chrono::seconds>(cooldown),
            .now = now};
}

// Tries the cheapest source first: a fresh memo, then a read if the printer is not on the network,
// then the stored report. A network printer with neither memo nor stored report goes on showing
// the seed. The read is not awaited; it keeps the model alive itself.
void LiveConfiguration::tabAppeared() {
    const AppServices& services = m_target.services;
    const auto memo = services.infoRefreshMemo.fresh(m_target.printer.name, services.runtime.clock.now());
    // A queue's name passes to another printer when the first is deleted.
    if (memo && isOwnReport(memo->config))
        show(memo->config, memo->at);
    else if (!m_target.usesNetworkPath())
        refreshInformation();
    else if (const auto stored = AllConfigCache(services.runtime).load(m_target.printer.serialNumber))
        show(parseAllConfigString(stored->text, {{rawResponseKey, stored->text}}), stored->at);
}

QCoro::Task<> LiveConfiguration::refreshInformation() {
    if (m_isRefreshing)
        co_return;
    // Holds the model until the coroutine ends, since the window may let go of it during the read.
    const auto self = keepAlive();
    // Set before the first suspension, so that a second call made meanwhile returns at the top.
    change(m_isRefreshing, true);

    const AppServices& services = m_target.services;
    // An absent report and one with another printer's serial are treated alike: what was shown
    // stays, and only the flag and the waiters are dealt with.
    if (const auto report = co_await read(); report && isOwnReport(*report)) {
        const WallTime now = services.runtime.clock.now();
        if (m_target.usesNetworkPath()) {
            services.infoRefreshMemo.note(m_target.printer.name, *report, now);
            AllConfigCache(services.runtime).store(m_target.printer.serialNumber, report->value(rawResponseKey));
        }
        show(*report, now);
    }

    // The flag must fall before the waiters are released, because they test it again.
    change(m_isRefreshing, false);
    // The list is emptied before it is walked, so a waiter that queues again adds to a new list
    // and not to the one in use.
    for (const Completion<>& waiting : std::exchange(m_waitingForRead, {}))
        waiting.complete({});
}

QCoro::Task<> LiveConfiguration::refreshAfterChange() {
    const auto self = keepAlive();
    // A loop and not a single test: of two callers released together, the first starts a new read
    // and the second must wait for that one too.
    while (m_isRefreshing)
        co_await m_waitingForRead.emplace_back().wait();
    // Forgotten before the read, so that if it fails, tabAppeared will not bring the old values
    // back from the memo.
    m_target.services.infoRefreshMemo.forget(m_target.printer.name);
    co_await refreshInformation();
}

// A Bluetooth printer found on the USB bus is read through the cable, like a USB one. Any other
// kind needs an address; without one there is nothing to ask, and the result is empty.
QCoro::Task<std::optional<AllConfig>> LiveConfiguration::read() {
    PrinterManager& manager = m_target.services.printerManager;
    const QString kind = m_target.printer.connectionType.toUpper();
    if (kind == u"BLUETOOTH" && !co_await m_target.printerOnUSBBus())
        co_return co_await manager.parseAllConfigBluetooth(m_target.bluetoothAddress());
    if (kind == u"BLUETOOTH" || kind == u"USB")
        co_return co_await manager.parseAllConfigEnveloped(usbReadTimeout, m_target.printer.serialNumber);
    if (m_target.usesNetworkPath())
        co_return co_await manager.parseAllConfigTCP(m_target.printer.ipAddress);
    co_return std::nullopt;
}

// A blank serial on either side counts as a match, since there is then nothing to tell the
// printers apart by. Only two serials that differ reject a report.
bool LiveConfiguration::isOwnReport(const AllConfig& report) const {
    const QString reported = report.value("Serial");
    const QString& own = m_target.printer.serialNumber;
    return reported.isEmpty() || own.isEmpty() || serialsMatch(reported, own);
}

void LiveConfiguration::show(const AllConfig& report, WallTime readAt) {
    m_allConfig = report;
    m_lastRefreshed = readAt;
    emit changed();
}

}
