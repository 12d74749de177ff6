/*
 * Listens for BLE devices for a set time, logs each one once, and connects to those whose name
 * holds a hint to list their services. `run` only creates a `Scanner`, sleeps and logs the count;
 * the work happens in the scanner's handlers meanwhile. The radio's state starts the scan, a
 * report may open a connection, and a connection leads on to service discovery and the listing.
 * Destroying the scanner at the end of `run` ends it all.
 */
#include "bluetooth/BluetoothBLEScan.h"

#include "core/Compose.h"
#include "core/Text.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace corvane {

namespace {

// Added to the length asked for: a scan of 10 s takes 18 s. A device found in the last moment thus
// has 8 s to connect and list its services.
constexpr Duration timeForLastConnections = 8s;

// Pointers to the flags, so that `props` can test them in one loop. A new flag needs only a row
// here, and the order of rows is the order in the log.
constexpr std::pair<bool GattCharacteristic::*, const char*> propertyNames[] = {
    {&GattCharacteristic::canWrite, "write"},       {&GattCharacteristic::canWriteWithoutResponse, "writeNoResp"},
    {&GattCharacteristic::canRead, "read"},         {&GattCharacteristic::canNotify, "notify"},
    {&GattCharacteristic::canIndicate, "indicate"},
};

// A characteristic with `canWrite` and `canNotify` gives "write,notify"; one with no flag set
// gives an empty string.
QString props(const GattCharacteristic& characteristic) {
    QStringList names;
    for (const auto& [property, name] : propertyNames) {
        if (characteristic.*property)
            names.append(name);
    }
    return names.join(u',');
}

// Judges by the length of the text alone: a short form such as "180A" is not a vendor's, a full
// 36-character UUID is, whatever it stands for.
bool isVendor(const QString& uuid) {
    return uuid.size() > 6;
}

/// One run. Its connections end with it.
class Scanner : public QObject {
public:
    Scanner(BluetoothRadio& radio, BLECentral& central, QStringList nameHints, DiagnosticHook::Sink log)
        : m_central(central), m_nameHints(std::move(nameHints)), m_log(std::move(log)) {
        // The signal tells of changes only. The state is therefore also read once below, or a
        // radio that is already on would never start the scan.
        connect(&radio, &BluetoothRadio::stateChanged, this, &Scanner::handleRadioState);
        handleRadioState(radio.state());
    }

    [[nodiscard]] qsizetype seenCount() const { return m_seen.size(); }

private:
    // Power coming back starts a new scan in place of the old one. `m_seen` is kept, so devices
    // logged before are not logged again.
    void handleRadioState(RadioState state) {
        switch (state) {
        case RadioState::poweredOn:
            m_log("BLE: central poweredOn — scanning for all peripherals…");
            m_scan = m_central.scan({}, [this](const BLEPeripheral& peripheral) { report(peripheral); });
            break;
        case RadioState::poweredOff: m_log("BLE: Bluetooth is powered OFF."); break;
        case RadioState::unauthorized: m_log("BLE: UNAUTHORIZED — grant Bluetooth permission, then re-run."); break;
        default: m_log(compose("BLE: central state={}", int(state)));
        }
    }

    void report(const BLEPeripheral& peripheral) {
        // Only the first report of a device counts. This also limits each device to one
        // connection.
        if (m_seen.contains(peripheral.identifier))
            return;
        m_seen.insert(peripheral.identifier);

        const QString name = peripheral.name.isEmpty() ? "(no name)" : peripheral.name;
        m_log(compose("BLE found: name='{}' rssi={} id={} adv-services=[{}] mfg=[{}]", name, peripheral.rssi,
                      peripheral.identifier, peripheral.advertisedServices.join(u','),
                      QString::fromLatin1(peripheral.manufacturerData.left(8).toHex(' ').toUpper())));

        const auto isInName = [&](const QString& hint) { return containsNonEmpty(name, hint, Qt::CaseInsensitive); };
        if (std::ranges::any_of(m_nameHints, isInName)) {
            m_log(compose("BLE: connecting to '{}' to dump GATT services…", name));
            inspect(peripheral);
        }
    }

    void inspect(const BLEPeripheral& peripheral) {
        const QString name = peripheral.name.isEmpty() ? "?" : peripheral.name;
        // The vector owns the connection through a pointer, so `connection` stays valid for the
        // handlers below when the vector grows. Failed connections stay in it too, until the
        // scanner ends.
        BLEConnection* connection = m_connections.emplace_back(m_central.connectTo(peripheral.identifier)).get();
        connect(connection, &BLEConnection::connected, this, [this, connection, name] {
            m_log(compose("BLE connected: '{}' — discovering services", name));
            connection->discoverServices({});
        });
        connect(connection, &BLEConnection::connectFailed, this, [this, name](const QString& error) {
            m_log(compose("BLE connect FAILED '{}': {}", name, error.isEmpty() ? "unknown" : error));
        });
        connect(connection, &BLEConnection::serviceDiscoveryFailed, this,
                [this](const QString& error) { m_log("BLE discoverServices error: " + error); });
        connect(connection, &BLEConnection::servicesDiscovered, this, &Scanner::listServices);
    }

    void listServices(const QList<GattService>& services) {
        for (const GattService& service : services) {
            m_log(compose("BLE service: {}{}", service.uuid, isVendor(service.uuid) ? "  (vendor)" : ""));
            for (const GattCharacteristic& characteristic : service.characteristics) {
                m_log(compose("BLE   char {}  props=[{}]{}", characteristic.uuid, props(characteristic),
                              isVendor(characteristic.uuid) ? "  (vendor — likely the print/data channel)" : ""));
            }
        }
    }

    BLECentral& m_central;
    const QStringList m_nameHints;
    const DiagnosticHook::Sink m_log;
    BluetoothActivity m_scan;
    // Identifiers of the devices already reported; its size is the count in the closing line.
    QSet<QString> m_seen;
    std::vector<std::unique_ptr<BLEConnection>> m_connections;
};

}

QCoro::Task<> BluetoothBLEScan::run(Duration length, QStringList nameHints, DiagnosticHook::Sink log) {
    // The scanner gets a copy of `log`, as the closing line still needs it. It must stay a local
    // of this coroutine: it works during the delay, and its connections end on return.
    const Scanner scanner(m_radio, m_central, std::move(nameHints), log);
    co_await m_clock.delay(length + timeForLastConnections);
    log(compose("BLE: scan finished ({} peripheral(s) seen)", scanner.seenCount()));
}

}
