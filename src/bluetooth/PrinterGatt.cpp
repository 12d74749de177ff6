/*
 * Decides by UUID what each characteristic of a connected device is for. All services are walked
 * in the order given, and each characteristic is first offered to the named slots, then to the
 * lists of other candidates. The result is built anew on each call, and nothing is kept between
 * calls.
 */
#include "bluetooth/PrinterGatt.h"

#include <algorithm>

namespace corvane::PrinterGatt {

namespace {

constexpr char uartService[] = "49535343-FE7D-4AE5-8FA9-9FAFD205E455";
constexpr char uartWrite[] = "49535343-8841-43F4-A8D4-ECBE34729BB3";
constexpr char uartNotify[] = "49535343-1E4D-4BD9-BA61-23C647249616";
constexpr char altService[] = "18F0";
constexpr char altWrite[] = "2AF1";
constexpr char altNotify[] = "2AF0";
constexpr char infoService[] = "180A";
constexpr char infoSerial[] = "2A25";
constexpr char vendorService[] = "E7810A71-73AE-499D-8C15-FAA9AEF0C3F2";

bool isDataIn(const GattCharacteristic& characteristic) {
    return characteristic.uuid == uartWrite || characteristic.uuid == altWrite;
}

void appendOnce(QList<GattCharacteristic>& list, const GattCharacteristic& characteristic) {
    // Compared by UUID alone, so one that appears in two services is listed once, as first seen.
    if (std::ranges::none_of(list, [&](const auto& listed) { return listed.uuid == characteristic.uuid; }))
        list.append(characteristic);
}

void sortInto(Channels& channels, const GattService& service, const GattCharacteristic& characteristic) {
    if (isDataIn(characteristic) && !channels.dataIn)
        channels.dataIn = characteristic;
    else if (isDataOut(characteristic) && !channels.dataOut)
        channels.dataOut = characteristic;
    else if (characteristic.uuid == infoSerial)
        channels.serial = characteristic;

    // Comes after the slots are filled, so the serial number is still found here, while the
    // service's other characteristics stay out of the candidate lists.
    if (service.uuid == infoService)
        return;
    // A second data-in characteristic lost its slot to the first and is not listed here either.
    if (!isDataIn(characteristic) && (characteristic.canWrite || characteristic.canWriteWithoutResponse))
        appendOnce(channels.otherWritable, characteristic);
    if (characteristic.canRead)
        appendOnce(channels.readable, characteristic);
}

}

QStringList scanServices() {
    return {uartService, altService, vendorService};
}

QStringList wantServices() {
    return {uartService, altService, infoService, vendorService};
}

bool isDataOut(const GattCharacteristic& characteristic) {
    return characteristic.uuid == uartNotify || characteristic.uuid == altNotify;
}

Channels channels(const QList<GattService>& services) {
    Channels found;
    for (const GattService& service : services) {
        for (const GattCharacteristic& characteristic : service.characteristics)
            sortInto(found, service, characteristic);
    }
    return found;
}

bool serialIdentifies(const QString& key, const QString& target) {
    // With keys of twelve digits, "AABBCC001122" matches the target "AA77CC001122": "AA" and
    // "CC001122" agree, and the digits between are skipped. An empty key matches only an empty
    // target.
    return target.isEmpty() || (key.left(2) == target.left(2) && key.right(8) == target.right(8));
}

}
