/// The printers on the USB bus and their bulk pipes. Blocks, so it is for workers; a bus is usable from any thread,
/// an open printer from one at a time. Everything above `link/` goes through `USBPrinterLib`, which adds the locks.
#pragma once

#include "core/PrinterRecords.h"
#include "core/Time.h"

#include <QByteArray>
#include <QList>

#include <memory>

namespace corvane {

/// Thrown by the bus. `USBPrinterLib` catches it and hands it on as a value.
struct USBError {
    enum class Kind {
        kernelError, // A transfer failed.
        ioKitError,  // The system would not open the interface, for want of permission, say.
        deviceBusy,  // Nothing has been written, so the operation may be tried again.
        deviceNotFound,
        noBulkPipes,
        noInPipe,
    };

    Kind kind = Kind::kernelError;
    int code = 0;
    QString message;
    /// With `deviceBusy`: another program, such as CUPS's USB backend, has claimed the interface. Otherwise it is
    /// one of our own processes that holds the printer's lock.
    bool isHeldByAnotherProgram = false;

    /// The kind's name, followed by its values in parentheses when it has any: "deviceBusy", "kernelError(-4)".
    [[nodiscard]] QString text() const;

    bool operator==(const USBError&) const = default;
};

/// A printer's claimed interface, which is given back when this ends.
class UsbPrinterPipes {
public:
    virtual ~UsbPrinterPipes() = default;

    [[nodiscard]] virtual bool hasInPipe() const = 0;

    /// How many bytes the printer took before the time-out, which is not an error.
    [[nodiscard]] virtual qsizetype write(QByteArrayView bytes, Duration timeout) = 0;

    /// At most 4096 bytes; empty when the printer had nothing to say within the time-out.
    [[nodiscard]] virtual QByteArray read(Duration timeout) = 0;
};

class UsbBus {
public:
    virtual ~UsbBus() = default;

    /// The printers of every vendor. Does not disturb them, and never throws: no bus is an empty list.
    [[nodiscard]] virtual QList<PrinterInfo> enumeratePrinters() = 0;

    /// Claims a listed printer, taking it over from a kernel driver if need be.
    [[nodiscard]] virtual std::unique_ptr<UsbPrinterPipes> open(const PrinterInfo& printer) = 0;
};

/// The computer's own bus.
[[nodiscard]] std::unique_ptr<UsbBus> makeSystemUsbBus();

}
