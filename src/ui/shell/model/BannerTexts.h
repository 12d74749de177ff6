/// What the setup page's warning banners say. Pure.
#pragma once

#include "bluetooth/BluetoothPrintHealth.h"
#include "core/PrinterRecords.h"
#include "link/KnownPrinters.h"
#include "queues/InstallerRecords.h"
#include "ui/guides/model/BluetoothFixTarget.h"

namespace corvane {

class BluetoothPermission;

struct BannerLine {
    enum class Style { plain, emphasized, footnote, advice };

    QString text;
    Style style = Style::advice;

    bool operator==(const BannerLine&) const = default;
};

struct BannerText {
    QString title;
    QList<BannerLine> lines;

    bool operator==(const BannerText&) const = default;
};

/// The printer that a failed Bluetooth print was meant for.
[[nodiscard]] BluetoothFixTarget bluetoothFixTarget(const BluetoothPrintFailure& failure,
                                                    const QList<KnownBluetooth>& known,
                                                    const QList<InstalledPrinter>& installed);

namespace BannerTexts {

[[nodiscard]] BannerText cupsAccess(const QString& advice);
/// Why Bluetooth cannot be used and what to do, and what opening the settings came to, when it did not open them.
[[nodiscard]] BannerText bluetoothPermission(const BluetoothPermission& permission, const QString& settingsNote);
[[nodiscard]] BannerText bluetoothPrintFailure(BluetoothPrintFailure::Kind kind, const QString& printerName,
                                               const QString& pairingPIN);
/// The print engine cannot keep its records of interrupted jobs in `folder`.
[[nodiscard]] BannerText unsavedRecords(const QString& folder);
[[nodiscard]] BannerText unresponsive(const UnresponsivePrinter& printer, const QList<InstalledPrinter>& installed);

}

}
