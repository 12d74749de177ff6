/*
 * Works out which interfaces of printers on USB to offer for setup. `Search` first gathers the
 * serials whose USB queue counts as present, then runs three tests over the pairs of entry and
 * interface: a registry entry for the interface itself, a switched-on flag in the USB entry, and a
 * letter at the end of the serial. Rows gather in `m_rows` in the order of the tests, and a pair
 * already offered is not added again.
 */
#include "registry/SetupCandidates.h"

#include "core/Text.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>

namespace corvane {

namespace {

using Entry = PrinterLookupEntry;

// The member pointers let one test read the flag and the MAC of whichever interface it is given.
struct Interface {
    QString word;
    QString registryWord;
    QString Entry::*flag;
    QString Entry::*mac;
    QStringList queueWords; // How an installed queue may name it.
    QString serialSuffix;   // The last letter of the serials of the models that have it.

    [[nodiscard]] bool isNetwork() const { return registryWord != RegistryConnection::bluetooth; }
    [[nodiscard]] bool isEnabledIn(const Entry& entry) const { return Entry::isEnabled(entry.*flag); }
};

/// In the order in which they are offered.
const std::array<Interface, 3>& interfaces() {
    static const std::array<Interface, 3> table{{
        {"WiFi", RegistryConnection::wifi, &Entry::wifiEnabled, &Entry::wifiMAC, {"WiFi", "WF"}, "W"},
        {"Ethernet",
         RegistryConnection::ethernet,
         &Entry::ethernetEnabled,
         &Entry::ethernetMAC,
         {"Ethernet", "LAN", "Network", "Bonjour"},
         "E"},
        {"Bluetooth",
         RegistryConnection::bluetooth,
         &Entry::bluetoothEnabled,
         &Entry::bluetoothMAC,
         {"Bluetooth", "BT"},
         {}},
    }};
    return table;
}

// Keeps references to the caller's entries and queues, so it must not outlive them;
// `potentialSetupInterfaces` uses it within one expression.
class Search {
public:
    Search(const RegistryEntries& entries, const QList<InstalledPrinter>& installed, const QList<PrinterInfo>& onUSB)
        : m_entries(entries), m_installed(installed) {
        const auto isOnBus = [&](const QString& serial) {
            return std::ranges::any_of(
                onUSB, [&](const PrinterInfo& printer) { return serialsMatch(printer.serialNumber, serial); });
        };
        // An online USB queue counts by itself. Another counts only if it has a stop reason and
        // its serial is on the bus, so a stopped queue whose printer has been unplugged does not.
        for (const InstalledPrinter& printer : installed) {
            if (printer.connectionType == "USB" && (printer.status == PrinterConnectionStatus::online ||
                                                    (printer.stopReason && isOnBus(printer.serialNumber))))
                m_onlineUSBSerials.insert(printer.serialNumber);
        }
    }

    QList<SetupInterface> run() {
        forEachInterface(&Search::isEntryWithoutQueue);
        forEachInterface(&Search::isEnabledOnUSBPrinter);
        forEachInterface(&Search::isImpliedBySerial);
        return m_rows;
    }

private:
    void forEachInterface(bool (Search::*needsSetup)(const Entry&, const Interface&) const) {
        for (const Entry& entry : m_entries) {
            for (const Interface& interface : interfaces()) {
                if ((this->*needsSetup)(entry, interface))
                    offer(entry, interface);
            }
        }
    }

    void offer(const Entry& entry, const Interface& interface) {
        // A printer can have entries for several connections, and more than one test can fit, so
        // the same serial and interface may come up again; the first row stays.
        const bool isOffered = std::ranges::any_of(m_rows, [&](const SetupInterface& row) {
            return row.serial == entry.serialNumber && row.interfaceType == interface.word;
        });
        if (!isOffered)
            m_rows.append({entry.serialNumber, entry.model, interface.word, entry.*interface.mac});
    }

    // Looks at the entry of the interface itself, not at the USB one: it is verified and switched
    // on but names no queue, while its printer is present on USB.
    bool isEntryWithoutQueue(const Entry& entry, const Interface& interface) const {
        return entry.connectionType == interface.registryWord && entry.propertiesVerified &&
               entry.printerName.isEmpty() && interface.isEnabledIn(entry) &&
               std::ranges::any_of(m_onlineUSBSerials, [&](const QString& s) { return entry.matchesSerial(s); }) &&
               !hasInstalledQueue(entry, {interface.word});
    }

    // Here the USB entry's own flag says that the interface is on. A queue without a serial also
    // rules the offer out, if this printer alone can own it.
    bool isEnabledOnUSBPrinter(const Entry& entry, const Interface& interface) const {
        return isOnUSBWithQueue(entry) && interface.isEnabledIn(entry) && !isSetUp(entry, interface) &&
               !ownsQueueWithoutSerial(entry, interface);
    }

    // Covers a flag that is not on: a serial such as "AB12W" implies WiFi and "ab12e" Ethernet, as
    // case is ignored. `isNetwork` must keep Bluetooth out, because its suffix is empty and every
    // string ends with an empty one.
    bool isImpliedBySerial(const Entry& entry, const Interface& interface) const {
        return isOnUSBWithQueue(entry) && interface.isNetwork() && !interface.isEnabledIn(entry) &&
               entry.serialNumber.toUpper().endsWith(interface.serialSuffix) && !isSetUp(entry, interface);
    }

    bool isOnUSBWithQueue(const Entry& entry) const {
        return entry.connectionType == RegistryConnection::usb && entry.propertiesVerified &&
               !entry.printerName.isEmpty() && m_onlineUSBSerials.contains(entry.serialNumber);
    }

    // Bluetooth is judged by installed queues alone; for the network interfaces a queue name in
    // the registry counts as well.
    bool isSetUp(const Entry& printer, const Interface& interface) const {
        return hasInstalledQueue(printer, interface.queueWords) ||
               (interface.isNetwork() && hasRegisteredQueue(printer, interface));
    }

    bool hasInstalledQueue(const Entry& printer, const QStringList& connectionWords) const {
        return std::ranges::any_of(m_installed, [&](const InstalledPrinter& queue) {
            return connectionWords.contains(queue.connectionType) && printer.matchesSerial(queue.serialNumber);
        });
    }

    bool hasRegisteredQueue(const Entry& printer, const Interface& interface) const {
        return std::ranges::any_of(m_entries, [&](const Entry& entry) {
            return entry.matchesSerial(printer.serialNumber) && !entry.printerName.isEmpty() &&
                   (entry.connectionType == interface.registryWord || entry.connectionType == interface.word);
        });
    }

    bool ownsQueueWithoutSerial(const Entry& printer, const Interface& interface) const {
        const auto couldBeItsQueue = [&](const InstalledPrinter& queue) {
            return interface.queueWords.contains(queue.connectionType) && queue.serialNumber.isEmpty() &&
                   queue.model == printer.model;
        };
        // `uniqueOwner` takes any word but "Ethernet" as Wi-Fi, so `isNetwork` has to keep
        // Bluetooth from reaching it. With two possible owners it returns nothing, which equals no
        // serial, and the offer stands.
        return interface.isNetwork() && std::ranges::any_of(m_installed, couldBeItsQueue) &&
               uniqueOwner(printer.model, interface.word, m_entries) == printer.serialNumber;
    }

    const RegistryEntries& m_entries;
    const QList<InstalledPrinter>& m_installed;
    QSet<QString> m_onlineUSBSerials;
    QList<SetupInterface> m_rows;
};

}

QList<SetupInterface> potentialSetupInterfaces(const RegistryEntries& entries, const QList<InstalledPrinter>& installed,
                                               const QList<PrinterInfo>& usbBus) {
    return Search(entries, installed, usbBus).run();
}

std::optional<QString> uniqueOwner(const QString& model, const QString& interface, const RegistryEntries& entries) {
    const auto flag = interface == "Ethernet" ? &Entry::ethernetEnabled : &Entry::wifiEnabled;
    // A set, so that entries with the same serial count as one printer: A and A give the owner A,
    // while A and B give none.
    QSet<QString> serials;
    for (const Entry& entry : entries) {
        if (entry.connectionType == RegistryConnection::usb && entry.model == model && !entry.serialNumber.isEmpty() &&
            Entry::isEnabled(entry.*flag))
            serials.insert(entry.serialNumber);
    }
    return serials.size() == 1 ? std::optional(*serials.cbegin()) : std::nullopt;
}

}
