/*
 * Carries out the commands that read or change the simulated network: the wired port, the Wi-Fi
 * module and Bluetooth. runNetworkCommand picks a helper by the start of the command's name and by
 * the MAC addresses the identity has, and the helper edits its own part of PrinterState. An
 * optional without a value means that the line was not taken as a network command, while an empty
 * QByteArray means that it was carried out and has no reply. The WIFI commands differ in that they
 * answer with a line that starts with +OK or +ERR.
 */
#include "printer-sim/firmware/NetworkCommands.h"

#include <map>

#include <arpa/inet.h>

namespace corvane::sim {

namespace {

const QByteArray accepted = "+OK\r\n";
const QByteArray refused = "+ERR=-1\r\n";

QByteArray answer(const QString& value) {
    return "+OK=" + value.toUtf8() + "\r\n";
}

/// From "address", "mask", "gateway".
bool storeStaticAddress(const Line& line, Addressing& addressing) {
    // The parsed address is thrown away, as only the verdict counts. All three are checked before
    // the first is stored, so one bad address leaves the old set-up whole.
    in_addr parsed{};
    for (qsizetype index = 0; index < 3; ++index) {
        if (inet_pton(AF_INET, line.text(index).constData(), &parsed) != 1)
            return false;
    }
    addressing.staticAddress = line.text(0);
    addressing.mask = line.text(1);
    addressing.gateway = line.text(2);
    return true;
}

QByteArray scan(const Line&, Wifi& wifi) {
    // Number, channel, strength, security, name.
    QString reply = "+OK\r\n";
    for (int index = 0; const WifiNetwork& network : std::as_const(wifi.inRange)) {
        // The remainder keeps the channel between 1 and 13: the first four networks get 1, 6, 11
        // and 3, with strengths of -40, -46, -52 and -58.
        reply +=
            QString::asprintf("%d,%d,%d,WPA2,", index + 1, 1 + 5 * index % 13, -40 - 6 * index) + network.ssid + "\r\n";
        ++index;
    }
    return reply.toUtf8();
}

QByteArray runWifiCommand(const Line& command, Wifi& module) {
    // Built on the first call and then reused, so the handlers capture nothing and get the module
    // as a parameter.
    static const std::map<QByteArray, QByteArray (*)(const Line&, Wifi&)> handlers{
        {"WIFI SCAN", scan},
        {"WIFI RESET",
         [](const Line&, Wifi& wifi) {
             wifi.reset();
             return accepted;
         }},
        {"WIFI CONNECTION",
         [](const Line& line, Wifi& wifi) {
             // Any other number of parameters is refused before the stored credentials are
             // touched.
             if (line.count() != 2)
                 return refused;
             wifi.credentials = {line.text(0), line.text(1)};
             return accepted;
         }},
        {"WIFI SETDHCP",
         [](const Line& line, Wifi& wifi) {
             // A parameter that is neither on nor off keeps the present value and is refused.
             wifi.addressing.dhcp = line.isOn().value_or(wifi.addressing.dhcp);
             return line.isOn() ? accepted : refused;
         }},
        {"WIFI SETDHIP",
         [](const Line& line, Wifi& wifi) { return storeStaticAddress(line, wifi.addressing) ? accepted : refused; }},
        {"WIFI GETIP",
         [](const Line&, Wifi& wifi) {
             // Each query made before the module has joined uses up one poll. With
             // pollsUntilJoined at 2, two queries get noAddress and the third gets the address.
             if (wifi.pollsUntilJoined == 0)
                 return answer(wifi.address);
             --wifi.pollsUntilJoined;
             return answer(noAddress);
         }},
        {"WIFI GETDHCP", [](const Line&, Wifi& wifi) { return answer(wifi.addressing.dhcp ? "1" : "0"); }},
        {"WIFI GETDHIP", // The gateway comes before the mask here, and after it in SETDHIP.
         [](const Line&, Wifi& wifi) {
             return answer(wifi.addressing.staticAddress + ',' + wifi.addressing.gateway + ',' + wifi.addressing.mask);
         }},
    };
    const auto handler = handlers.find(command.name);
    // An unknown WIFI command is refused here, so the caller never sees it as somebody else's
    // command.
    return handler == handlers.end() ? refused : handler->second(command, module);
}

QByteArray group(const QByteArray& label, const QString& value) {
    return '(' + label + ": " + value.toUtf8() + ")\r\n";
}

std::optional<QByteArray> ethernetReport(const QByteArray& item, const Identity& identity, const Addressing& ethernet) {
    // Not static, because the values depend on the arguments of this call.
    const std::map<QByteArray, QString> values{
        {"REPCONFIGIP", ethernet.dhcp ? noAddress : ethernet.staticAddress},
        {"REPGATEWAY", ethernet.gateway},
        {"REPIPMASK", ethernet.mask},
        {"REPNETNAME", identity.hostName()},
        {"REPLASTUSEDIP", ethernet.address()},
        {"REPMACADDR", identity.ethernetMac},
    };
    const auto value = values.find(item);
    if (value == values.end())
        return std::nullopt;
    // Cutting off "REP" gives the label, so REPGATEWAY is answered as "(GATEWAY: …)". Without a
    // wired port a known item gets an empty reply, while an unknown one has already returned
    // nothing.
    return identity.ethernetMac.isEmpty() ? QByteArray() : group(item.mid(3), value->second);
}

/// The other spellings of the network set-up: ETHERNET for the wired port as NET, WLAN for the Wi-Fi module's.
std::optional<QByteArray> runAddressing(const Line& line, Addressing& addressing) {
    const QByteArray what = line.name.mid(line.name.indexOf(' ') + 1);
    // The test itself stores the address. When that fails, DHCP keeps its value and the line
    // counts as not taken.
    if (what == "DHCP" || (what == "IP" && storeStaticAddress(line, addressing))) {
        addressing.dhcp = what == "DHCP";
        return QByteArray();
    }
    return std::nullopt;
}

// Edits the same credentials and addressing as the WIFI commands do. A WLAN SSID with the wrong
// number of parameters falls through to runAddressing, which does not know it and returns nothing.
std::optional<QByteArray> runWlanCommand(const Line& line, Wifi& wifi) {
    if (line.name == "WLAN SSID" && line.count() == 1)
        wifi.credentials.ssid = line.text(0);
    else if ((line.name == "WLAN WPA" || line.name == "WLAN KEY") && line.count() == 1)
        wifi.credentials.password = line.text(0);
    else if (line.name == "WLAN OFF")
        wifi.credentials = {};
    else
        return runAddressing(line, wifi.addressing);
    return QByteArray();
}

std::optional<QByteArray> runBluetoothCommand(const Line& line, Bluetooth& bluetooth) {
    // Takes what follows the first space, so that BT and BLUETOOTH share these branches.
    const QByteArray what = line.name.mid(line.name.indexOf(' ') + 1);
    if (what == "NAME" && line.count() == 1)
        bluetooth.name = QString::fromUtf8(line.text(0));
    else if (what == "PIN" && line.count() == 1)
        bluetooth.pin = QString::fromUtf8(line.text(0));
    else if (what == "ON" || what == "OFF")
        bluetooth.enabled = what == "ON";
    else
        return std::nullopt;
    return QByteArray();
}

}

std::optional<QByteArray> runNetworkCommand(const Line& line, const Identity& identity, PrinterState& state) {
    // Without a Wi-Fi module a WIFI command is still answered, with a refusal. WLAN, ETHERNET and
    // Bluetooth commands for an absent interface drop through to the end and return nothing.
    if (line.name.startsWith("WIFI "))
        return identity.wifiMac.isEmpty() ? refused : runWifiCommand(line, state.wifi);
    if (line.name.startsWith("WLAN ") && !identity.wifiMac.isEmpty())
        return runWlanCommand(line, state.wifi);
    if (line.name.startsWith("ETHERNET ") && !identity.ethernetMac.isEmpty())
        return runAddressing(line, state.ethernet);
    if ((line.name.startsWith("BT ") || line.name.startsWith("BLUETOOTH ")) && !identity.bluetoothMac.isEmpty())
        return runBluetoothCommand(line, state.bluetooth);
    if (line.name == "DIGNOSTIC DIGINTERFACE")
        return group("INTERFACE", line.parameters);
    if (line.name == "DIGNOSTIC DIGREPORT")
        return ethernetReport(line.parameters, identity, state.ethernet);
    if (line.name == "NET DHCP" || (line.name == "NET IP" && storeStaticAddress(line, state.ethernet))) {
        state.ethernet.dhcp = line.name == "NET DHCP";
        return QByteArray();
    }
    return std::nullopt;
}

}
