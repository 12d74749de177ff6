/// Asks a printer on USB which Wi-Fi networks it sees. Blocks, so `PrinterManager` calls it on a worker.
#pragma once

#include "link/USBPrinterLib.h"

#include <QStringList>

namespace corvane {

struct WiFiScanResult {
    QString reply;          // Unparsed; empty or cut short when the scan failed.
    QStringList transcript; // Step by step, for the user: it is the only account of a failure.
};

[[nodiscard]] WiFiScanResult scanWiFi(USBPrinterLib& usb, const QString& serial, Duration totalTimeout);

}
