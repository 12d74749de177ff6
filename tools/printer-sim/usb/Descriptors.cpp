/*
 * Builds the bytes and sysfs entries by which a printer appears on USB, all derived from its
 * identity. The same descriptors serve the sysfs file, reads of the device node and control
 * requests, so a host sees one device whichever way it looks. Some values are written twice, as
 * binary in the configuration descriptor and as text in the sysfs files, and must be changed
 * together.
 */
#include "printer-sim/usb/Descriptors.h"

#include <QStringList>
#include <QtEndian>

#include <linux/usb/ch9.h>

namespace corvane::sim {

namespace {

// Keeps the low 16 bits, low byte first: 0x0409 becomes 09 04.
QByteArray littleEndian(int value) {
    return QByteArray().append(char(value)).append(char(value >> 8));
}

// The first byte is the total length: 8 bytes, two ids of 2 and 6 more make 18, or 0x12.
QByteArray deviceDescriptor(const Identity& identity) {
    // USB 2.0, class per interface; then release 1.00, strings 1 to 3 and one configuration.
    return QByteArray::fromHex("12 01 0002 00 00 00 40") + littleEndian(identity.vendorId) +
           littleEndian(identity.productId) + QByteArray::fromHex("0001 01 02 03 01");
}

// The total length 2000 is 0x0020 in little-endian order: 9 + 9 + 7 + 7 = 32. Another descriptor
// would change it, and another endpoint also the count in the interface line. The endpoints 01 and
// 82 must match bulkOutEndpoint and bulkInEndpoint.
QByteArray configurationDescriptor() {
    return QByteArray::fromHex("09 02 2000 01 01 00 C0 01"  // Self-powered, one interface.
                               "09 04 00 00 02 07 01 02 00" // A bidirectional printer.
                               "07 05 01 02 4000 00"        // Bulk out.
                               "07 05 82 02 4000 00");      // Bulk in.
}

std::optional<QByteArray> stringDescriptor(const Identity& identity, int index) {
    const QString english(QChar(0x0409)); // String 0 is the list of languages.
    const QStringList strings{english, Identity::vendorName(), identity.productName(), identity.serial};
    // The device descriptor refers to strings 1 to 3; a higher index has no reply.
    if (index >= strings.size())
        return std::nullopt;
    QByteArray text;
    for (const QChar character : strings[index])
        text += littleEndian(character.unicode());
    // The length counts its own byte and the type: a serial of 10 characters gives 2 * 10 + 2 =
    // 22. It has to fit in one byte, so a string can have 126 UTF-16 units at most.
    return QByteArray().append(char(text.size() + 2)).append(char(USB_DT_STRING)) + text;
}

/// The IEEE 1284 device id, after its big-endian length.
QByteArray deviceId(const Identity& identity) {
    const QString id = "MFG:" + Identity::vendorName() + ";MDL:" + identity.productName() +
                       ";CMD:TSPL,ZPL;CLS:PRINTER;SN:" + identity.serial + ';';
    // The length includes its own two bytes. Swapping first makes littleEndian write the high byte
    // first: 100 characters give 102, or 0x0066, swapped to 0x6600 and written as 00 66.
    return littleEndian(qbswap(quint16(id.size() + 2))) + id.toLatin1();
}

// Pads with zeros but does not cut: 2 at width 3 gives 002.
QByteArray digits(int value, int width, int base = 10) {
    return QByteArray::number(value, base).rightJustified(width, '0');
}

QByteArray line(const QString& text) {
    return text.toUtf8() + '\n';
}

}

QByteArray UsbAddress::deviceNode() const {
    return "/dev/bus/usb/001/" + digits(number, 3);
}

// With socket 1 and number 2 the device is 1-1, its node ends in 001/002 and its interface folder
// is 1-1:1.0, for configuration 1 and interface 0.
QList<SysfsEntry> sysfsEntries(const Identity& identity, const UsbAddress& address) {
    const QByteArray name = "1-" + QByteArray::number(address.socket);
    const SysfsEntry device{
        .path = "/devices/usb1/" + name,
        .properties = {"DEVTYPE=usb_device", "DEVNAME=" + address.deviceNode(), "BUSNUM=001",
                       "DEVNUM=" + digits(address.number, 3)},
        .files = {{"descriptors", allDescriptors(identity)},
                  {"busnum", line("1")},
                  {"devnum", line(QString::number(address.number))},
                  {"devpath", line(QString::number(address.socket))},
                  {"speed", line("12")},
                  {"bConfigurationValue", line("1")},
                  {"idVendor", line(digits(identity.vendorId, 4, 16))},
                  {"idProduct", line(digits(identity.productId, 4, 16))},
                  {"manufacturer", line(Identity::vendorName())},
                  {"product", line(identity.productName())},
                  {"serial", line(identity.serial)}},
    };
    const SysfsEntry interface {
        .path = device.path + '/' + name + ":1.0", .properties = {"DEVTYPE=usb_interface"},
        .files = {{"bInterfaceNumber", line("00")},
                  {"bInterfaceClass", line("07")},
                  {"bInterfaceSubClass", line("01")},
                  {"bInterfaceProtocol", line("02")}},
    };
    return {device, interface};
}

QByteArray allDescriptors(const Identity& identity) {
    return deviceDescriptor(identity) + configurationDescriptor();
}

std::optional<QByteArray> controlReply(const Identity& identity, const uchar* setup) {
    const int requestType = setup[0];
    const int request = setup[1];
    // A printer-class request 0 asks for the device id.
    if (requestType == (USB_DIR_IN | USB_TYPE_CLASS | USB_RECIP_INTERFACE) && request == 0)
        return deviceId(identity);
    if (requestType != USB_DIR_IN || request != USB_REQ_GET_DESCRIPTOR)
        return std::nullopt;
    // Byte 3 of the set-up is the descriptor's type and byte 2 its index. The reply is the whole
    // descriptor; the length that the host asks for is not applied here.
    switch (setup[3]) {
    case USB_DT_DEVICE: return deviceDescriptor(identity);
    case USB_DT_CONFIG: return configurationDescriptor();
    case USB_DT_STRING: return stringDescriptor(identity, setup[2]);
    default: return std::nullopt;
    }
}

}
