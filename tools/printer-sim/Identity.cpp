/*
 * Makes ready-made printer identities from a unit number. One helper sets the model, product ID
 * and serial, and each factory except the USB-only one then adds a single MAC address; those left
 * empty mark interfaces that the printer lacks.
 */
#include "printer-sim/Identity.h"

namespace corvane::sim {

namespace {

Identity make(const QString& model, int productId, int unit, char interfaceLetter) {
    return {
        .model = model, .serial = model + QString::asprintf("%05d%c", unit, interfaceLetter), .productId = productId};
}

// The unit's low 16 bits become the last two octets, high byte first: unit 258 ends in 01:02.
// Units 65536 apart share an address.
QString macOf(const char* prefix, int unit) {
    return QString::asprintf("%s:%02X:%02X", prefix, (unit >> 8) & 0xFF, unit & 0xFF);
}

}

Identity Identity::ethernet(int unit) {
    Identity identity = make("7731R", 0xB3E8, unit, 'E');
    identity.ethernetMac = macOf("02:77:31:0E", unit);
    return identity;
}

Identity Identity::wifi(int unit) {
    Identity identity = make("7731W", 0xB468, unit, 'W');
    identity.wifiMac = macOf("02:77:31:0F", unit);
    return identity;
}

Identity Identity::bluetoothClassic(int unit) {
    Identity identity = make("7731M", 0x7585, unit, 'P');
    identity.bluetoothMac = macOf("00:77:31:0B", unit);
    return identity;
}

Identity Identity::bluetoothLE(int unit) {
    Identity identity = make("7731HG", 0x4CFB, unit, 'P');
    identity.bluetoothMac = macOf("DC:0D:30:0B", unit);
    return identity;
}

Identity Identity::highResolution(int unit) {
    Identity identity = make("9902F", 0xB028, unit, 'E');
    identity.dpi = 300;
    identity.ethernetMac = macOf("02:99:02:0E", unit);
    return identity;
}

Identity Identity::usbOnly(int unit) {
    return make("7731R", 0xB3E8, unit, 'U');
}

Interface Identity::networkInterface() const {
    // Having both addresses, or neither as with a USB-only printer, also gives Ethernet, so the
    // MAC of the returned interface can be empty.
    return ethernetMac.isEmpty() && !wifiMac.isEmpty() ? Interface::wifi : Interface::ethernet;
}

}
