#include "printer-sim/usb/Descriptors.h"

#include <QByteArrayList>
#include <QtEndian>

#include <linux/usb/ch9.h>

namespace corvane::sim {

namespace {

constexpr int usbDeviceMajor = 189;

QByteArray littleEndian(int value) {
    return QByteArray().append(char(value)).append(char(value >> 8));
}

QByteArray deviceDescriptor(const Identity& identity) {
    // USB 2.0, class per interface; then release 1.00, strings 1 to 3 and one configuration.
    return QByteArray::fromHex("12 01 0002 00 00 00 40") + littleEndian(identity.vendorId) +
           littleEndian(identity.productId) + QByteArray::fromHex("0001 01 02 03 01");
}

QByteArray configurationDescriptor() {
    return QByteArray::fromHex("09 02 2000 01 01 00 C0 01"  // Self-powered, one interface.
                               "09 04 00 00 02 07 01 02 00" // A bidirectional printer.
                               "07 05 01 02 4000 00"        // Bulk out.
                               "07 05 82 02 4000 00");      // Bulk in.
}

std::optional<QByteArray> stringDescriptor(const Identity& identity, int index) {
    const QString english(QChar(0x0409)); // String 0 is the list of languages.
    const QStringList strings{english, Identity::vendorName(), identity.productName(), identity.serial};
    if (index >= strings.size())
        return std::nullopt;
    QByteArray text;
    for (const QChar character : strings[index])
        text += littleEndian(character.unicode());
    return QByteArray().append(char(text.size() + 2)).append(char(USB_DT_STRING)) + text;
}

/// The IEEE 1284 device id, after its big-endian length.
QByteArray deviceId(const Identity& identity) {
    const QString id = "MFG:" + Identity::vendorName() + ";MDL:" + identity.productName() +
                       ";CMD:TSPL,ZPL;CLS:PRINTER;SN:" + identity.serial + ';';
    return littleEndian(qbswap(quint16(id.size() + 2))) + id.toLatin1();
}

QByteArray digits(int value, int width, int base = 10) {
    return QByteArray::number(value, base).rightJustified(width, '0');
}

QByteArray recordOf(const QByteArray& path, const QByteArrayList& lines) {
    return "P: " + path.mid(qstrlen("/sys")) + '\n' + lines.join('\n') + "\n\n";
}

}

QByteArray UsbAddress::deviceNode() const {
    return "/dev/bus/usb/001/" + digits(number, 3);
}

QByteArray UsbAddress::sysfsPath() const {
    return "/sys/devices/usb1/1-" + QByteArray::number(socket);
}

QByteArray UsbAddress::interfaceSysfsPath() const {
    return sysfsPath() + "/1-" + QByteArray::number(socket) + ":1.0";
}

QByteArray sysfsRecord(const Identity& identity, const UsbAddress& address) {
    const QByteArray descriptors = (deviceDescriptor(identity) + configurationDescriptor()).toHex().toUpper();
    const auto attribute = [](const char* name, const QByteArray& value) {
        return "A: " + (name + ('=' + value)) + "\\n";
    };
    return recordOf(address.sysfsPath(),
                    {"N: " + address.deviceNode().mid(qstrlen("/dev/")) + '=' + descriptors, "E: SUBSYSTEM=usb",
                     "E: DEVTYPE=usb_device", "E: DEVNAME=" + address.deviceNode(), "E: BUSNUM=001",
                     "E: DEVNUM=" + digits(address.number, 3), "H: descriptors=" + descriptors,
                     attribute("dev", digits(usbDeviceMajor, 1) + ':' + digits(address.number - 1, 1)),
                     attribute("busnum", "1"), attribute("devnum", digits(address.number, 1)),
                     attribute("devpath", digits(address.socket, 1)), attribute("speed", "12"),
                     attribute("bConfigurationValue", "1"), attribute("idVendor", digits(identity.vendorId, 4, 16)),
                     attribute("idProduct", digits(identity.productId, 4, 16)),
                     attribute("manufacturer", Identity::vendorName().toUtf8()),
                     attribute("product", identity.productName().toUtf8()),
                     attribute("serial", identity.serial.toUtf8())}) +
           recordOf(address.interfaceSysfsPath(),
                    {"E: SUBSYSTEM=usb", "E: DEVTYPE=usb_interface", attribute("bInterfaceNumber", "00"),
                     attribute("bInterfaceClass", "07"), attribute("bInterfaceSubClass", "01"),
                     attribute("bInterfaceProtocol", "02")});
}

std::optional<QByteArray> controlReply(const Identity& identity, const uchar* setup) {
    const int requestType = setup[0];
    const int request = setup[1];
    if (requestType == (USB_DIR_IN | USB_TYPE_CLASS | USB_RECIP_INTERFACE) && request == 0)
        return deviceId(identity);
    if (requestType != USB_DIR_IN || request != USB_REQ_GET_DESCRIPTOR)
        return std::nullopt;
    switch (setup[3]) {
    case USB_DT_DEVICE: return deviceDescriptor(identity);
    case USB_DT_CONFIG: return configurationDescriptor();
    case USB_DT_STRING: return stringDescriptor(identity, setup[2]);
    default: return std::nullopt;
    }
}

}
