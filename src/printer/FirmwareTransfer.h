/// Writes a firmware image into a printer in paced chunks, under the printer's cross-process lock. The printer's other
/// roads are kept to the image too: a send under way on any of them ends before the image's first byte, and none
/// begins until the image is in. A transfer that fails part-way is not repeated. The senders block, so
/// `PrinterManager` calls them on workers.
#pragma once

#include "core/Outcome.h"
#include "link/CrossProcessLock.h"
#include "link/Links.h"

#include <vector>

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
    // Its other roads: the addresses at which it may be on the network, and its Bluetooth address, if any.
    QStringList networkAddresses;
    QString bluetoothMac;
};

/// How long the image waits for a job under way on any of the printer's roads.
inline constexpr Duration sendsUnderWayWait = 120s;

/// The locks of a printer's roads but the one that the image takes, and the LAN claims of its network addresses, so
/// that other computers keep away too. Nothing when a send under way on one of them did not end within
/// `sendsUnderWayWait`.
class OtherRoads {
public:
    [[nodiscard]] static std::optional<OtherRoads> hold(Links& links, const Runtime& runtime,
                                                        const FirmwareUpload& upload,
                                                        const std::optional<QString>& imageAddress);

private:
    OtherRoads() = default;

    std::vector<CrossProcessLock> m_locks;
    std::vector<LANCoordinator::Claim> m_claims;
};

struct FirmwareResult : Outcome {
    std::optional<FirmwareTransport> transport;
};

[[nodiscard]] Outcome sendFirmwareTo(USBPrinterLib& usb, const PrinterInfo& printer, FirmwareUpload upload);
[[nodiscard]] Outcome sendFirmwareTCPTo(TCP9100& tcp, const Paths& paths, const QString& ip, FirmwareUpload upload);

}
