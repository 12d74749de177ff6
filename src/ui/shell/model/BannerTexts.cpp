/*
 * Turns printer and Bluetooth state into banner titles and lines, and works out which printer a
 * failed Bluetooth print was meant for. Each function depends on its arguments and, in some, on
 * the words for this system; nothing is kept between calls. A line given without a style gets the
 * advice style, so just the exceptions name one.
 */
#include "ui/shell/model/BannerTexts.h"

#include "bluetooth/BluetoothPermission.h"
#include "core/Compose.h"
#include "core/Mac.h"
#include "inventory/ConnectionDisplay.h"
#include "platform/SystemWords.h"

#include <algorithm>

namespace corvane {

// Pieces the target together from three sources: the failure gives the address and, if it has one,
// the model; the remembered printer with that address gives the serial and a missing model; the
// matching queue gives the display name.
BluetoothFixTarget bluetoothFixTarget(const BluetoothPrintFailure& failure, const QList<KnownBluetooth>& known,
                                      const QList<InstalledPrinter>& installed) {
    // Only the candidate's address is normalised, so failure.mac must already be in the form that
    // macKey returns. An empty one matches nothing; otherwise it could pair up with an entry that
    // has no address.
    const auto hasItsMac = [&](const QString& mac) { return !failure.mac.isEmpty() && macKey(mac) == failure.mac; };
    const auto row = std::find_if(known.begin(), known.end(), [&](const auto& entry) { return hasItsMac(entry.mac); });
    // With no match this is a default entry, whose empty serial switches off the serial comparison
    // below.
    const KnownBluetooth remembered = row == known.end() ? KnownBluetooth() : *row;
    const QString model = failure.model.isEmpty() ? remembered.model : failure.model;

    // A queue has to be a Bluetooth one even when its serial matches, so the USB queue of the same
    // printer is passed over. Either the serial or the address is then enough.
    const auto queue = std::find_if(installed.begin(), installed.end(), [&](const InstalledPrinter& printer) {
        const bool hasItsSerial = !remembered.serial.isEmpty() && printer.serialNumber == remembered.serial;
        return printer.connectionType == "Bluetooth" && (hasItsSerial || hasItsMac(printer.macAddress));
    });
    // Without a queue the name is made from the model: a model "X" gives "Velmora X Bluetooth".
    return {.model = model,
            .serial = remembered.serial,
            .mac = failure.mac,
            .displayName = queue == installed.end() ? compose("Velmora {} Bluetooth", model) : queue->displayName};
}

BannerText BannerTexts::cupsAccess(const QString& advice) {
    return {"Corvane isn’t allowed to set up printers", {{advice}}};
}

BannerText BannerTexts::unsavedRecords(const QString& folder) {
    return {"Corvane can’t save its printing records",
            {{"The disk is full or the folder can’t be written, so Corvane can’t note which print jobs were cut off. "
              "If the computer or Corvane restarts, a paused print queue may print a cut-off job’s first labels "
              "again. Free some disk space; this message goes away once the records are saved."},
             {compose("Folder: {}", folder), BannerLine::Style::footnote}}};
}

BannerText BannerTexts::bluetoothPermission(const BluetoothPermission& permission, const QString& settingsNote) {
    BannerText text{"Bluetooth printing is blocked",
                    {{permission.advice(SystemWords::here().bluetoothBlocked,
                                        "Prints to Bluetooth printers can't be delivered.", "print again")}}};
    // An empty note adds no line, so the banner then holds the permission advice alone.
    if (!settingsNote.isEmpty())
        text.lines.append({settingsNote, BannerLine::Style::emphasized});
    return text;
}

BannerText BannerTexts::bluetoothPrintFailure(BluetoothPrintFailure::Kind kind, const QString& printerName,
                                              const QString& pairingPIN) {
    // Other kinds of failure fall through to the general text below, which does not mention the
    // PIN.
    if (kind == BluetoothPrintFailure::Kind::notPaired) {
        const SystemWords& words = SystemWords::here();
        return {compose("{} isn't paired with this {}", printerName, words.computer),
                {{compose("{} no longer lists the printer as paired, so Bluetooth prints can't reach it. The guide "
                          "walks you through pairing it again (PIN {}).",
                          words.bluetoothStack, pairingPIN)}}};
    }
    return {compose("A print to {} didn't go through", printerName),
            {{compose("The {} couldn't send the job to the printer over Bluetooth. The guide walks you through "
                      "reconnecting it — it takes about two minutes.",
                      SystemWords::here().computer)}}};
}

// Lists the driver instances that belong to the silent printer and marks those on the connection
// that stopped answering, then adds the serial and the advice to power-cycle.
BannerText BannerTexts::unresponsive(const UnresponsivePrinter& printer, const QList<InstalledPrinter>& installed) {
    using enum BannerLine::Style;
    const QString connection = connectionLabel(printer.connectionType);
    const QString name = printer.model.isEmpty() ? QString("A printer") : "Velmora " + printer.model;

    QList<BannerLine> lines;
    for (const InstalledPrinter& queue : driverInstances(printer, installed)) {
        const QString label = connectionLabel(queue.connectionType);
        const QString address = queue.ipAddress.isEmpty() ? QString() : compose(" ({})", queue.ipAddress);
        // Compares the labels and not the raw types, so a marked line reads the same as the
        // connection in the title. If the printer is silent over USB and has a USB and a Bluetooth
        // queue, just the USB line gets the arrow and the emphasis.
        const bool isSilent = label == connection;
        lines.append({compose("Driver instance: {} · Connection: {}{}{}", queue.displayName, label, address,
                              isSilent ? "  ← not answering" : ""),
                      isSilent ? emphasized : plain});
    }
    // This must follow the loop. With no driver instance the connection would appear nowhere in
    // the list, so it shares a line with the serial; otherwise the serial is a footnote under the
    // queues.
    if (lines.isEmpty())
        lines.append({compose("Connection: {} · Serial {}", connection, printer.serial), plain});
    else
        lines.append({"Serial " + printer.serial, footnote});
    lines.append({compose("The printer is connected over {} but stopped answering. Please power-cycle it — turn the "
                          "printer off, wait a few seconds, then turn it back on. It will reconnect automatically.",
                          connection)});
    return {compose("{} isn’t responding over {}", name, connection), lines};
}

}
