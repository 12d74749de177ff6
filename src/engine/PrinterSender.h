/// The last leg of every delivery: bytes to one printer over one transport, with that transport's locks and retries.
/// Blocks, so call it on a worker; usable from any thread.
#pragma once

#include "core/Runtime.h"
#include "engine/DeliveryOutcome.h"
#include "engine/LanIdentity.h"
#include "engine/OwedPutBacks.h"
#include "engine/PrinterSearch.h"
#include "engine/ServedPrinters.h"
#include "label/LabelJob.h"
#include "link/BLESpoolWriter.h"
#include "link/FirmwareHold.h"

#include <QCoroTask>
#include <QHash>

#include <atomic>
#include <functional>
#include <mutex>
#include <stop_token>

namespace corvane {

class Links;

class PrinterSender {
public:
    static constexpr const char* firmwareHoldReason = FirmwareHold::jobsWait;

    PrinterSender(Runtime runtime, Links& links, const NetworkFacts& network, ProbeSocket& socket)
        : m_runtime(runtime),
          m_links(links),
          m_identity(runtime, links, network),
          m_search(runtime, links, network, socket, m_identity) {}

    /// Sends the bytes unchanged. `note` names the delivery in the log and the transcript. `beforeSending` is called
    /// on this thread once the send is certain to begin: over USB and the network under the printer's lock, before
    /// its first byte. A network printer gets them only where the device at its address is shown to be that printer;
    /// otherwise nothing is sent there, and the printer is looked for elsewhere: where it is found, the job goes at
    /// once, on the same terms. Once `senderLeft` is requested, by the time the printer is free for this send, nothing
    /// is sent: its sender would not hear that it went, and may send it again. Over USB and the network, `endsBefore`
    /// may end the data before one of its pieces (a rendered job's label), for good or to let another job go first:
    /// what went before is delivered as a whole, and nothing more. The Bluetooth spool takes a job whole.
    [[nodiscard]] DeliveryOutcome send(const LabelJob& data, const ServedQueue& queue, const QString& note,
                                       SpoolWait bluetoothWait = BLESpoolWriter::usualWait,
                                       const std::function<void()>& beforeSending = {}, std::stop_token senderLeft = {},
                                       const std::function<bool(qsizetype index)>& endsBefore = {}) const;

    /// Owes the printer `commands` that put its set-up back, after a send that carried other set-up broke off before
    /// them. Every send to the printer first sends them on their own; while they do not get there, it sends nothing
    /// else and is busy, so that no job prints with the set-up that they put back.
    void owePutBack(const QString& serial, const QByteArray& commands) const { m_owed.owe(serial, commands); }

    /// Sends on their own the commands owed to the queue's printer, if any: delivered, too, when none are owed.
    [[nodiscard]] DeliveryOutcome putBackOwed(const ServedQueue& queue) const;

    /// How many sends have begun to give the printer `serial` their bytes since the engine started: whatever changed
    /// its set-up from this computer is among them. Does not block.
    [[nodiscard]] quint64 sendsBegun(const QString& serial) const;

    /// What the engine has found of network printers that were not at their address.
    [[nodiscard]] PrinterSearch& search() const { return m_search; }

    /// For the end of the process; main thread. Starts no further send and waits a while for those under way. What
    /// is then left in the Bluetooth spool or on the network is broken off and reported as failed.
    QCoro::Task<> finish();

    /// With the bytes in front that make the printer's parser start afresh. The Bluetooth LE spool adds its own.
    [[nodiscard]] static LabelJob withParserReset(LabelJob data, const EngineTransport& transport);

    /// With the bytes in front that end a picture of up to `pictureBytes` whose header the printer had from a send
    /// that was cut off (it takes the rest of a picture from whatever comes next, also over a new connection), and
    /// then make its parser start afresh. Blank bytes, of a label that is never printed. Over USB and the network,
    /// which carry a send cut off by the end of the engine.
    [[nodiscard]] static LabelJob afterCutPicture(LabelJob data, qsizetype pictureBytes,
                                                  const EngineTransport& transport);

private:
    QCoro::Task<> waitForSends(Duration limit);
    /// `begins` is called once the printer is this send's, before its first byte; false: it is held.
    [[nodiscard]] DeliveryOutcome sendOverNetwork(const PrintData& data, const LanIdentity::Printer& printer,
                                                  const std::function<bool()>& begins) const;
    /// After the printer was not found at the queue's address: the queue where it answers now, if a search finds it.
    [[nodiscard]] std::optional<ServedQueue> lookElsewhere(const ServedQueue& queue) const;
    [[nodiscard]] DeliveryOutcome sendOverUSB(const PrintData& data, const PrinterInfo& printer,
                                              const std::function<bool()>& begins) const;
    [[nodiscard]] DeliveryOutcome sendOverBluetooth(const LabelJob& data, const ServedQueue& queue,
                                                    SpoolWait wait) const;

    Runtime m_runtime;
    Links& m_links;
    const LanIdentity m_identity;
    mutable PrinterSearch m_search;
    mutable OwedPutBacks m_owed;
    mutable std::atomic<int> m_sendsUnderWay = 0;
    mutable std::mutex m_countMutex;
    mutable QHash<QString, quint64> m_sendsBegun;
    std::atomic<bool> m_isFinishing = false;
    std::stop_source m_breakOff;
};

}
