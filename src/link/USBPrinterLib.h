/// Exchanges with USB printers. Every operation blocks, so call it on a worker; usable from any thread.
///
/// An operation waits its turn behind this process's other operations on the same printer, then up to 20 s for the
/// printer's cross-process lock, and gives back the interface and both locks on every path. Callers write the
/// transcript, as they know what the bytes are for.
#pragma once

#include "core/Runtime.h"
#include "link/PacedTransfer.h"
#include "link/PrintData.h"
#include "platform/UsbBus.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace corvane {

struct USBResult {
    QByteArray reply; // Empty when the printer said nothing, which is not an error.
    std::optional<USBError> error;

    [[nodiscard]] bool ok() const { return !error; }
};

/// "vid=F055 pid=B3E8": a USB printer as the transcript's peer.
[[nodiscard]] QString usbPeerText(const PrinterInfo& printer);

class USBPrinterLib {
public:
    enum class PollExitReason { terminatorFound, silenceFallback, timeout };

    struct Poll {
        QByteArray command;
        QByteArray terminator;
        Duration totalTimeout{};
        bool requireTerminator = true; // Otherwise 2 s of silence after some text end the reply too.
        std::function<void(const QString& line)> logCallback;
    };

    struct PollResult : USBResult {
        PollExitReason reason = PollExitReason::timeout;
    };

    USBPrinterLib(Runtime runtime, UsbBus& bus) : m_runtime(runtime), m_bus(bus) {}

    /// The attached printers of one vendor, or of all. Takes no lock and does not wait for a printer.
    [[nodiscard]] QList<PrinterInfo> printlist(std::optional<int> vid) const;
    /// Those with the configured vendor id.
    [[nodiscard]] QList<PrinterInfo> makersPrinters() const;

    // The printer is found by `vid`, `pid` and `serialNumber`; an empty serial means the first of that product.

    /// Discards stale input, writes, and reads one reply.
    [[nodiscard]] USBResult sendnreceive(const PrinterInfo& printer, const QByteArray& data, Duration timeout);

    /// Writes the bytes unchanged. Succeeds only when the printer has taken all of them.
    [[nodiscard]] USBResult sendonly(const PrinterInfo& printer, const QByteArray& data);
    /// `mayBegin` is asked once the printer's locks are held and it is open, before the first byte: false ends the
    /// send with `deviceBusy`, nothing written.
    [[nodiscard]] USBResult sendPieces(const PrinterInfo& printer, const PrintData& data,
                                       const std::function<bool()>& mayBegin = {});

    [[nodiscard]] PollResult sendAndPollUntilTerminator(const PrinterInfo& printer, const Poll& poll);

    /// Waits up to `lockWait` for the printer's cross-process lock.
    [[nodiscard]] USBResult sendFirmware(const PrinterInfo& printer, const QByteArray& image,
                                         const PacedTransfer& transfer, Duration lockWait = usualLockWait);

    /// "usb-<serial>": the printer's cross-process lock.
    [[nodiscard]] static QString lockKey(const PrinterInfo& printer);

private:
    std::optional<USBError> withPrinter(const PrinterInfo& printer, const std::function<void(UsbPrinterPipes&)>& work,
                                        Duration lockWait = usualLockWait);

    static constexpr Duration usualLockWait = 20s;
    std::mutex& inProcessLock(const QString& key);

    Runtime m_runtime;
    UsbBus& m_bus;
    std::mutex m_mutex;
    std::map<QString, std::mutex> m_printerLocks;
};

/// The name of the case.
[[nodiscard]] QString toString(USBPrinterLib::PollExitReason reason);

}
