/// Writes a firmware image into a printer in paced chunks, under the printer's cross-process lock. A transfer that
/// fails part-way is not repeated. The senders block, so `PrinterManager` calls them on workers.
#pragma once

#include "core/Outcome.h"
#include "link/Links.h"

namespace corvane {

struct FirmwareTransport {
    std::optional<QString> ip; // None for USB.

    [[nodiscard]] QString displayLabel() const { return ip ? "Wi-Fi / Ethernet (" + *ip + ")" : "USB"; }
    bool operator==(const FirmwareTransport&) const = default;
};

struct FirmwareUpload {
    QString serial;
    QString ipAddress; // Used only when the printer is not on USB. Leave it empty to rule the network out.
    QByteArray image;
    PacedTransfer transfer; // The pause between chunks is not the caller's to choose: each transport has its own.
    QString holdOwner;      // Of the upload's own `FirmwareHold`: a printer under another's hold is not sent to.
};

struct FirmwareResult : Outcome {
    std::optional<FirmwareTransport> transport;
};

[[nodiscard]] Outcome sendFirmwareTo(USBPrinterLib& usb, const PrinterInfo& printer, FirmwareUpload upload);
[[nodiscard]] Outcome sendFirmwareTCPTo(TCP9100& tcp, const Paths& paths, const QString& ip, FirmwareUpload upload);

}
