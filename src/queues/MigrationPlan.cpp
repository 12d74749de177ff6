/*
 * Decides, for one queue's URI, whether the queue can move onto the local engine, and changes
 * nothing itself. `resolve` turns the URI into a serial and a transport with the help of
 * `Knowledge`; `plan` then checks the claim, builds the engine URI and looks for the pair among
 * the served keys. The first check that fails settles the action.
 */
#include "queues/MigrationPlan.h"

#include "core/EnumNames.h"
#include "core/Mac.h"
#include "link/BluetoothKind.h"
#include "queues/DeviceURI.h"
#include "queues/EngineServing.h"

namespace corvane::MigrationPlan {

namespace {

constexpr EnumName<Action> actionNames[] = {{Action::rebind, "rebind"},
                                            {Action::skipEngineNotServing, "skipEngineNotServing"},
                                            {Action::skipUnresolved, "skipUnresolved"},
                                            {Action::alreadyV2, "alreadyV2"}};

// `mac` must already be in the form that `macKey` gives. The registry goes first, and entries
// without a serial are passed over so that a later one can still answer.
QString serialOfBluetooth(const QString& mac, const Knowledge& knowledge) {
    for (const PrinterLookupEntry& entry : knowledge.registry) {
        if (macKey(entry.bluetoothMAC) == mac && !entry.serialNumber.isEmpty())
            return entry.serialNumber;
    }
    for (const KnownBluetooth& printer : knowledge.knownBluetooth) {
        if (macKey(printer.mac) == mac && !printer.serial.isEmpty())
            return printer.serial;
    }
    return {};
}

QString serialAtAddress(const QString& host, const Knowledge& knowledge) {
    for (const PrinterLookupEntry& entry : knowledge.registry) {
        if (entry.ipAddress == host && !entry.serialNumber.isEmpty())
            return entry.serialNumber;
    }
    // Asked only when the registry has no serial for the address; an unknown address gives an
    // empty string.
    return knowledge.servingLan.value(host);
}

}

std::optional<Target> resolve(const QString& uri, const Knowledge& knowledge) {
    Target target;
    if (const auto serial = usbSerial(uri)) {
        target = {*serial, "usb"};
    } else if (uri.startsWith("bluetooth://") || uri.startsWith("velble://")) {
        if (const QString mac = macKey(uri.section(u'/', 1, 1, QString::SectionSkipEmpty)); !mac.isEmpty())
            target = {serialOfBluetooth(mac, knowledge), printerUsesBLE(mac) ? "ble" : "bt"};
    } else if (const auto host = networkHost(uri); host && uri.startsWith("socket://")) {
        target = {serialAtAddress(*host, knowledge), "lan"};
    }
    // An unknown scheme, an unreadable address and a printer without a known serial all end here
    // as no target.
    return target.serial.isEmpty() ? std::nullopt : std::optional(target);
}

QString toString(Action action) {
    return nameIn(actionNames, action);
}

Plan plan(const QString& uri, const Knowledge& knowledge, const QSet<QString>& serving, const ClaimOf& claimOf) {
    if (isLocalEngineURI(uri))
        return {Action::alreadyV2};
    const auto target = resolve(uri, knowledge);
    if (target && target->transport == "lan") {
        // For LAN queues the serial was found by address, so the claim must confirm it. With any
        // other verdict the queue is left alone and the owner passed on.
        if (const QueueClaimRule::Ruling claim = claimOf(target->serial);
            claim.verdict != QueueClaimRule::Verdict::thisPrinters)
            return {.action = Action::skipUnresolved, .owner = claim.owner};
    }
    const auto newURI = target ? engineURI(target->serial, target->transport) : std::nullopt;
    if (!newURI)
        return {Action::skipUnresolved};
    // The transport counts too: a printer served as "123/usb" does not let its "123/lan" queue
    // move.
    if (!serving.contains(queueKey(target->serial, target->transport)))
        return {Action::skipEngineNotServing};
    return {Action::rebind, *newURI};
}

}
