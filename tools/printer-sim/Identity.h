/// What a simulated printer is given at the factory. A value: take a ready-made one and change what the test needs.
#pragma once

#include <QString>

namespace corvane::sim {

enum class Interface { ethernet, wifi };

struct Identity {
    QString model;
    QString serial; // Its last letter tells the interface that the printer was sold with.
    int dpi = 203;
    int vendorId = 0xF055;
    int productId = 0;
    QString firmware = "1.0";

    // "AA:BB:CC:DD:EE:FF", or empty when the printer lacks the interface.
    QString ethernetMac;
    QString wifiMac;
    QString bluetoothMac;
    QString bluetoothPin = "0000";

    // Every printer has USB. `unit` ends the serial's digits and the MAC, to tell printers of one model apart.
    [[nodiscard]] static Identity ethernet(int unit = 1);         ///< 7731R00001E, 02:77:31:0E:00:01
    [[nodiscard]] static Identity wifi(int unit = 1);             ///< 7731W00001W, 02:77:31:0F:00:01
    [[nodiscard]] static Identity bluetoothClassic(int unit = 1); ///< 7731M00001P, 00:77:31:0B:00:01
    [[nodiscard]] static Identity bluetoothLE(int unit = 1);      ///< 7731HG00001P, DC:0D:30:0B:00:01
    [[nodiscard]] static Identity highResolution(int unit = 1);   ///< 9902F00001E, 02:99:02:0E:00:01, 300 dpi
    [[nodiscard]] static Identity usbOnly(int unit = 1);          ///< 7731R00001U

    [[nodiscard]] static QString vendorName() { return "TALVORIN"; }
    [[nodiscard]] QString productName() const { return "TV-" + model; }
    [[nodiscard]] QString bluetoothName() const { return productName() + "-" + serial.right(4); }
    [[nodiscard]] QString hostName() const { return "TV-" + serial; }
    [[nodiscard]] QString mac(Interface interface) const {
        return interface == Interface::wifi ? wifiMac : ethernetMac;
    }

    /// Ethernet, unless the printer has only Wi-Fi.
    [[nodiscard]] Interface networkInterface() const;
};

}
