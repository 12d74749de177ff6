/*
 * Translates between kinds of transport and their keys through one table, and finds a served
 * printer's transport by such a key.
 */
#include "link/EngineTransport.h"

#include "core/EnumNames.h"
#include "link/BluetoothKind.h"

namespace corvane {

namespace {

using Kind = EngineTransport::Kind;

constexpr EnumName<Kind> keys[] = {
    {Kind::usb, "usb"}, {Kind::network, "lan"}, {Kind::bluetoothClassic, "bt"}, {Kind::bluetoothLE, "ble"}};

}

EngineTransport EngineTransport::bluetooth(QString mac) {
    // The order matters: a braced list is evaluated from left to right, so `mac` is examined
    // before it is moved away.
    return {printerUsesBLE(mac) ? Kind::bluetoothLE : Kind::bluetoothClassic, {}, std::move(mac)};
}

QString EngineTransport::key() const {
    return nameIn(keys, kind);
}

std::optional<Kind> EngineTransport::kindOf(const QString& key) {
    return valueIn(keys, key);
}

std::optional<EngineTransport> ServedPrinter::transport(const QString& key) const {
    for (const EngineTransport& candidate : transports) {
        if (key.isEmpty() || candidate.key() == key)
            return candidate;
    }
    return std::nullopt;
}

}
