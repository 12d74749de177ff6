/// Everything in a simulated printer that commands, or a test, can change. A value.
#pragma once

#include "printer-sim/Identity.h"

#include <QByteArray>
#include <QList>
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
};

struct PrinterState {
    QString firmware;
    QByteArray status = QByteArray(1, '\0'); // The answer to the status query: 01 head open, 02 jam, 04 no paper…
    Settings settings;
    Addressing ethernet;
    Wifi wifi;
    int labelsPrinted = 0;
    int restarts = 0;

    /// How long a restart takes the printer off the USB bus and the network. It begins when the host lets go.
    std::chrono::milliseconds restartTime{0};

    [[nodiscard]] QString address(Interface interface) const {
        return interface == Interface::wifi ? wifi.address : ethernet.address();
    }
};

}
