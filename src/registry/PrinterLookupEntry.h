/// One row of the printer registry: what is known of one printer on one kind of connection. A plain value.
#pragma once

#include "core/PrinterRecords.h"
#include "core/Time.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace corvane {

/// The registry's own words for a connection. Any other word is stored as it came.
namespace RegistryConnection {

inline constexpr char usb[] = "USB";
inline constexpr char wifi[] = "WF";
inline constexpr char ethernet[] = "LAN";
inline constexpr char bluetooth[] = "BT";

}

struct PrinterLookupEntry {
    /// With this many unanswered requests for its configuration report, an entry is given up.
    static constexpr int maxAllConfigAttempts = 120;
    static constexpr char defaultBrand[] = "Velmora";

    QString serialNumber;
    QString brandName;
    QString model;
    int vendorID = 0;
    int productID = 0;
    QString connectionType; // See `RegistryConnection`.
    QString usbPortIdentifier;
    QString printerName; // The CUPS queue; empty when there is none.
    QString displayName;
    QString deviceURI;
    QString ipAddress;
    QString ethernetMAC; // The three addresses are empty or in the form of `normalizeMac`.
    QString wifiMAC;
    QString bluetoothMAC;
    QString wifiEnabled; // The three flags are as the printer reported them: see `isEnabled`.
    QString bluetoothEnabled;
    QString ethernetEnabled;
    bool propertiesVerified = false; // A configuration report of this printer has been read.
    PrinterConnectionStatus status = PrinterConnectionStatus::unknown;
    QString firmware;
    QString speed;
    QString darkness;
    QString paperWidth;
    QString paperHeight;
    QString gapSize;
    QString labelType;
    WallTime lastUpdated;
    std::optional<WallTime> lastAllConfigDate;
    int allconfigAttempts = 0;
    std::optional<WallTime> lastAllConfigAttempt;

    /// The entry for a queue, with nothing known about the hardware yet.
    [[nodiscard]] static PrinterLookupEntry fromInstalledPrinter(const InstalledPrinter& printer,
                                                                 const DeviceValidation& devices, WallTime now);

    /// Any usual word for a connection ("WiFi", "Bonjour", …) as the registry's word.
    [[nodiscard]] static QString mapConnectionType(const QString& word);
    /// The registry's word as the user reads it.
    [[nodiscard]] static QString displayConnectionType(const QString& registryWord);

    /// Whether an interface flag says that the interface is switched on.
    [[nodiscard]] static bool isEnabled(const QString& flag);

    /// "<serialNumber>:<connectionType>". The registry holds at most one entry for each.
    [[nodiscard]] QString id() const;

    /// As `serialsMatch`, except that an entry without a serial is found by the empty serial.
    [[nodiscard]] bool matchesSerial(const QString& serial) const;
    /// The same, on the connection that `connectionWord` names in any usual way.
    [[nodiscard]] bool matches(const QString& serial, const QString& connectionWord) const;

    /// Takes the non-empty values of a parsed configuration report and counts as verified from then on.
    void applyAllConfig(const QMap<QString, QString>& report, WallTime now);

    bool operator==(const PrinterLookupEntry&) const = default;
};

using RegistryEntries = QList<PrinterLookupEntry>;

}
