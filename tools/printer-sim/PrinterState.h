/// Everything in a simulated printer that commands, or a test, can change. A value.
#pragma once

#include "printer-sim/Identity.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QSizeF>
#include <QString>

#include <chrono>

namespace corvane::sim {

enum class Sensor { gap, blackMark, continuous };
enum class PostPrint { off, tear, peel, cut };

/// What a factory reset puts back.
struct Settings {
    int speed = 5;
    int density = 7;
    bool densityLocked = false; // DENSITY is ignored meanwhile.
    PostPrint postPrint = PostPrint::tear;
    int direction = 0;
    bool mirror = false;
    QByteArray codePage = "850";
    QByteArray country = "001";
    Sensor sensor = Sensor::gap;
    QSizeF paperInches{4, 6};
    double gapInches = 0.12;
    double gapOffsetInches = 0;
    double blackMarkInches = 0;
    double blackMarkOffsetInches = 0;
    int feedLimitDots = 2032;
    QPoint reference;
    QPoint shift;
    int offsetDots = 0;
    bool ribbon = false;
    bool headSensor = true;
    bool reprint = true;
    int gapIntensity = 8;
    int blackMarkIntensity = 2;
    int continuousIntensity = 4;

    /// ZPL's set-up, by command ("^MM" → "P", "~SD" → "20"): only what was set since the factory's. It lasts until
    /// the power is cycled, when what `^JUS` saved comes back.
    QMap<QByteArray, QByteArray> zpl;
    QMap<QByteArray, QByteArray> zplSaved;
    /// The rest of ZPL's configuration, which the printer keeps in flash: "^KN" → its name, "^NS" → its address…
    QMap<QByteArray, QByteArray> zplConfiguration;

    bool operator==(const Settings&) const = default;
};

inline const QString noAddress = "0.0.0.0";

struct Addressing {
    bool dhcp = true;
    QString staticAddress = noAddress;
    QString mask = "255.255.255.0";
    QString gateway = "10.77.0.1";
    QString lease = noAddress; // What the network's DHCP server hands out; a `LanPort` sets it.

    [[nodiscard]] QString address() const { return dhcp ? lease : staticAddress; }

    bool operator==(const Addressing&) const = default;
};

struct WifiNetwork {
    QString ssid;
    QString password;

    bool operator==(const WifiNetwork&) const = default;
};

struct Wifi {
    QList<WifiNetwork> inRange{{"Warehouse", "parcels-all-day"}, {"Front Office", "second-floor"}};

    // Stored by the WIFI commands; the module acts on them when it is reset.
    WifiNetwork credentials;
    Addressing addressing;

    QString address = noAddress; // In use now.
    int pollsUntilJoined = 0;    // WIFI GETIP answers 0.0.0.0 this many more times.

    /// Joins the network of `credentials`, if it is in range and the password is right.
    void reset() { address = inRange.contains(credentials) ? addressing.address() : noAddress; }

    bool operator==(const Wifi&) const = default;
};

/// A file that TSPL's DOWNLOAD stored: a program, a font, a picture.
struct StoredFile {
    QByteArray data;
    bool inFlash = false; // Or in memory, which a restart empties.

    bool operator==(const StoredFile&) const = default;
};

/// What the Bluetooth commands set; empty texts leave the factory's name and PIN.
struct Bluetooth {
    bool enabled = true;
    QString name;
    QString pin;

    bool operator==(const Bluetooth&) const = default;
};

struct PrinterState {
    QString firmware;
    QByteArray status = QByteArray(1, '\0'); // The answer to the status query: 01 head open, 02 jam, 04 no paper…
    Settings settings;
    Addressing ethernet;
    Wifi wifi;
    Bluetooth bluetooth;
    QMap<QByteArray, StoredFile> files;  // By name, in capitals.
    QMap<QByteArray, QByteArray> lights; // What the LED commands set, by light: "LED1" → "1".
    int labelsPrinted = 0;
    int restarts = 0;

    /// How long a restart takes the printer off the USB bus and the network. It begins when the host lets go.
    std::chrono::milliseconds restartTime{0};

    [[nodiscard]] QString address(Interface interface) const {
        return interface == Interface::wifi ? wifi.address : ethernet.address();
    }

    bool operator==(const PrinterState&) const = default;
};

}
