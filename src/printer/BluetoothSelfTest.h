/// The Bluetooth diagnostic modes of the command line. Each exercises one road against a real printer and writes its
/// steps to `bt-selftest.log` and to standard output; the last "====" line is the verdict. Main thread only.
#pragma once

#include "bluetooth/BluetoothAutoPairer.h"
#include "core/Outcome.h"
#include "core/Runtime.h"

namespace corvane {

struct BluetoothServices;
class PrinterManager;

class BluetoothSelfTest {
public:
    static constexpr char fileName[] = "bt-selftest.log";

    BluetoothSelfTest(Runtime runtime, BluetoothServices& bluetooth, PrinterManager& manager)
        : m_runtime(runtime), m_bluetooth(bluetooth), m_manager(manager) {}

    /// Whether `runRequestedMode` would run one.
    [[nodiscard]] static bool isRequested(const QStringList& arguments);

    /// Runs the first that `arguments` ask for of --ble-send MAC, --ble-scan, --bt-repair MAC and --bt-selftest MAC.
    QCoro::Task<> runRequestedMode(QStringList arguments);

private:
    using Pairing = BluetoothAutoPairer::PairResult;

    QCoro::Task<> run(QString firmwareMac);
    QCoro::Task<> runRepair(QString firmwareMac);
    QCoro::Task<> runBLESend(QString mac);
    QCoro::Task<> runBLEScan();

    QCoro::Task<bool> checkPermission(Duration timeout, bool reportsRadio);
    QCoro::Task<Pairing> pair(QString mac, bool forceRepair);
    QCoro::Task<Outcome> readBack(QString address);
    void logPairedDevices() const;
    void logExchange(const QString& name, const Outcome& reply, qsizetype shownLength) const;

    void begin(const QString& firstLine) const;
    void log(const QString& message) const;
    [[nodiscard]] DiagnosticHook::Sink sink() const;

    const Runtime m_runtime;
    BluetoothServices& m_bluetooth;
    PrinterManager& m_manager;
};

}
