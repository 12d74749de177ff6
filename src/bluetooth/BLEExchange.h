/// The second half of a BLE operation: writes the payload to a printer that is connected and proved, and collects the
/// reply when one is wanted. Main thread only. It must not outlive its connection, nor the connection it.
///
/// The payload streams without acknowledgements, for speed. In a print job an acknowledged write, a barrier, stands
/// at every 4096 bytes and at the end, so that a link that has stalled does not pass for a printed label.
#pragma once

#include "bluetooth/BluetoothRequest.h"
#include "bluetooth/DiagnosticHook.h"
#include "bluetooth/PrinterGatt.h"
#include "core/Clock.h"
#include "core/Outcome.h"

#include <QHash>

namespace corvane {

class BLEExchange {
public:
    /// `finished` is called once, and may destroy the exchange.
    BLEExchange(Clock& clock, const DiagnosticHook& log, BLEConnection& connection, PrinterGatt::Channels channels,
                BluetoothRequest request, std::function<void(Outcome)> finished);

    void start();

    /// Whether all is written and only the reply is outstanding.
    [[nodiscard]] bool isAwaitingReply() const { return m_replyCheck.isActive(); }

    /// Ends that wait with whatever has arrived.
    void finishWithResponse();

private:
    void pump();
    [[nodiscard]] bool needsBarrier(qsizetype chunkLength, bool isLast) const;
    void writeBarrier(const QByteArray& chunk);
    void handleFailedBarrier(bool rejected, qsizetype chunkLength);
    void finishWrites();

    void collect(const GattCharacteristic& characteristic, const QByteArray& value);
    void checkReply();
    void startPhase2();
    void pollReads();
    void finish(Outcome outcome);

    Clock& m_clock;
    const DiagnosticHook& m_log;
    BLEConnection& m_connection;
    const PrinterGatt::Channels m_channels;
    const BluetoothRequest m_request;
    std::function<void(Outcome)> m_finished;

    const qsizetype m_chunkSize;
    const bool m_mustBarrierAlways; // The characteristic takes only acknowledged writes.
    SteadyTime m_writeAt;
    qsizetype m_position = 0;
    qsizetype m_bytesSinceBarrier = 0;
    int m_barrierSeq = 0;
    bool m_useNoRespFallback = false;
    Timer m_barrierTimeout{m_clock};
    Timer m_fallbackSettle{m_clock};

    QByteArray m_collected;
    SteadyTime m_lastByteAt;
    QHash<QString, QByteArray> m_lastRead; // By UUID.
    Timer m_replyCheck{m_clock};
    Timer m_readPoll{m_clock};
};

}
