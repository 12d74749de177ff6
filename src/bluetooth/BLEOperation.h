/// One operation of `BluetoothLETransport`: waits for the radio, finds a candidate, proves by its serial number that
/// it is the printer asked for, and hands over to a `BLEExchange`. Main thread only.
///
/// Every timer, scan and connection is a member, so nothing that belongs to one operation can reach the next.
#pragma once

#include "bluetooth/BLEExchange.h"
#include "core/Completion.h"

#include <QSet>

#include <memory>

namespace corvane {

class BLEOperation {
public:
    struct Surroundings {
        Clock& clock;
        BluetoothRadio& radio;
        BLECentral& central;
        QHash<QString, QString>& idCache;
        const DiagnosticHook& log;
    };

    BLEOperation(Surroundings surroundings, BluetoothRequest request);
    ~BLEOperation();

    /// Once.
    QCoro::Task<Outcome> run();

private:
    struct Candidate {
        BLEPeripheral peripheral;
        std::unique_ptr<BLEConnection> connection;
        PrinterGatt::Channels channels;
        std::unique_ptr<BLEExchange> exchange;
        bool isConnected = false;
        bool isProved = false;
    };

    void startTimers();
    void handleRadioState(RadioState state);
    void startFind();
    void startScan();
    void connectTo(const BLEPeripheral& peripheral);
    void handleServices(const QList<GattService>& services);
    void checkIdentity(const QByteArray& serial);
    void proceed();
    void startExchange();
    void handleDisconnect();
    void retryScanOrFail();
    void finish(const Outcome& outcome);
    [[nodiscard]] QString radioDetails() const;

    const Surroundings m_around;
    const BluetoothRequest m_request;
    const QString m_targetMac;
    const Deadline m_deadline;
    Completion<Outcome> m_result;

    bool m_isWaitingForRadio = false;
    QMetaObject::Connection m_radioWatch;
    BluetoothActivity m_scan;
    std::unique_ptr<Candidate> m_candidate;
    QSet<QString> m_wrongPrinters; // One of them that advertises faster would otherwise win every scan.

    Timer m_timeout{m_around.clock};
    Timer m_connectWatchdog{m_around.clock};
    Timer m_rescan{m_around.clock};
};

}
