/*
 * Locks a printer's other roads and then streams the firmware image down the one that was chosen.
 * OtherRoads::hold() comes first, and its result has to live until the sender returns, since it
 * owns the locks and LAN claims. Each sender works on its own copy of the upload, sets the pause
 * of its transport in it, and hands image and transfer settings to the link, which takes the lock
 * of the image's own road. Both log a line at the beginning and one at the end, whether that is
 * completion or an error.
 */
#include "printer/FirmwareTransfer.h"

#include "core/Compose.h"
#include "core/Mac.h"
#include "link/LookupSnapshot.h"
#include "link/PrinterCommands.h"
#include "link/TCPTransfer.h"
#include "printer/USBPrinters.h"

namespace corvane {

namespace {

// The boot loader writes each chunk to flash as it arrives, and loses what comes faster.
constexpr Duration usbPause = 5ms;
constexpr Duration tcpPause = 15ms;
// A small buffer lets little of the image queue up in the system, where a long queue would swallow
// the pauses between chunks.
constexpr int tcpSendBuffer = 4096;

// Call it after interChunkDelay is set, or the log shows the wrong pace. The pause is given in
// microseconds: 5 ms over USB appears as pace=5000µs.
QString beginNote(const FirmwareUpload& upload, const QString& road) {
    const PacedTransfer& transfer = upload.transfer;
    return compose("Firmware upload begin — {} bytes ({}, chunk={}, pace={}µs, trailer={}B, dwell={}s)",
                   upload.image.size(), road, transfer.chunkSize, transfer.interChunkDelay / 1us,
                   transfer.trailer.size(), wholeSeconds(transfer.postWriteDwell));
}

}

// The wait applies to each lock and each claim in turn, so several busy roads can add up to more
// than 120 s. On an early return the local roads is destroyed with whatever it had gathered.
std::optional<OtherRoads> OtherRoads::hold(Links& links, const Runtime& runtime, const FirmwareUpload& upload,
                                           const std::optional<QString>& imageAddress) {
    OtherRoads roads;
    const auto take = [&](const QString& key) {
        auto lock = CrossProcessLock::acquire(runtime, key, sendsUnderWayWait);
        if (lock)
            roads.m_locks.push_back(std::move(*lock));
        return lock.has_value();
    };
    // The image over the network takes the printer's USB lock too: one plugged in meanwhile is not printed to.
    if (imageAddress && !take(USBPrinterLib::lockKey({.serialNumber = upload.serial})))
        return std::nullopt;
    // The list may hold blanks and repeats, as registry entries are appended to it unchecked. A
    // repeated address would ask again for a lock that this very call already holds.
    QStringList addresses = upload.networkAddresses;
    addresses.removeAll(QString());
    addresses.removeDuplicates();
    for (const QString& address : std::as_const(addresses)) {
        // The TCP send takes the lock of this address itself. Over USB imageAddress is empty and
        // equals no address, so all of them are taken here.
        if (address == imageAddress)
            continue;
        if (!take(TCPTransfer::lockKey(address)))
            return std::nullopt;
        // The lock keeps out other processes on this computer; the claim is for the other
        // computers on the network.
        LANCoordinator::Claim claim = links.lan.claim(address, sendsUnderWayWait);
        if (!claim)
            return std::nullopt;
        roads.m_claims.push_back(std::move(claim));
    }
    if (const QString mac = macKey(upload.bluetoothMac); !mac.isEmpty() && !take(bluetoothLockKey(mac)))
        return std::nullopt;
    return roads;
}

Outcome sendFirmwareTo(USBPrinterLib& usb, const PrinterInfo& printer, FirmwareUpload upload) {
    const USBTranscript transcript(printer);
    upload.transfer.interChunkDelay = usbPause;
    // The caller's callback is copied into passOn before the assignment replaces it, so it still
    // gets the bytes after they are logged. Holding transcript by reference works because
    // sendFirmware() blocks until the dwell is over.
    upload.transfer.onDwellByte = [&transcript, passOn = upload.transfer.onDwellByte](const QByteArray& bytes) {
        const std::optional<QString> text = responseToString(bytes.left(80));
        transcript.received(bytes, "firmware bootloader byte (USB dwell)" + (text ? " — '" + *text + "'" : QString()));
        if (passOn)
            passOn(bytes);
    };

    transcript.note(beginNote(upload, "USB"));
    if (const USBResult result = usb.sendFirmware(printer, upload.image, upload.transfer, sendsUnderWayWait);
        result.error)
        return transcript.failed("Firmware upload error (USB)", *result.error);
    transcript.note(compose("Firmware upload complete — {} bytes + {}B trailer sent over USB (after dwell)",
                            upload.image.size(), upload.transfer.trailer.size()));
    return Outcome::success("Firmware sent.");
}

Outcome sendFirmwareTCPTo(TCP9100& tcp, const Paths& paths, const QString& ip, FirmwareUpload upload) {
    // Progress is reported as 0 before the check for an empty image, so the caller sees a start
    // even when nothing is sent.
    if (upload.transfer.onProgress)
        upload.transfer.onProgress(0, upload.image.size());
    if (upload.image.isEmpty())
        return Outcome::success("Empty firmware file (nothing to send).");

    const auto note = [&, transport = ioTransportForIP(paths, ip)](const QString& text) {
        IOLog::note(text, transport, upload.serial);
    };
    const QString address = compose("{}:{}", ip, TCP9100::port);
    upload.transfer.interChunkDelay = tcpPause;

    note(beginNote(upload, "IP, " + address));
    // The link is told that the printer restarts, since it does so after taking new firmware.
    const TCP9100::SendResult result = tcp.send(ip, upload.image,
                                                {.lockWait = sendsUnderWayWait,
                                                 .stallTimeout = 30s,
                                                 .transfer = upload.transfer,
                                                 .sendBufferSize = tcpSendBuffer,
                                                 .printerRestarts = true});
    if (!result.isDelivered()) {
        note(compose("Firmware upload error (IP {}): {}", address, result.error));
        return Outcome::failure("Error: " + result.error);
    }
    note(compose("Firmware upload complete — {} bytes sent over IP ({})", upload.image.size(), address));
    return Outcome::success(compose("Firmware sent over network ({}).", ip));
}

}
