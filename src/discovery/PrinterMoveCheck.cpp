#include "discovery/PrinterMoveCheck.h"

#include "core/Compose.h"
#include "core/Mac.h"
#include "core/Text.h"
#include "discovery/PrinterLog.h"
#include "link/BoundMACs.h"
#include "link/NeighbourTable.h"
#include "link/PrinterMoveRule.h"

namespace corvane {

namespace {

constexpr char ownersChoice[] = "a move by the serial alone, which any device can show, is the owner's to allow "
                                "(engine-follow-by-serial)";

bool isNetwork(const PrinterLookupEntry& entry) {
    return entry.connectionType == RegistryConnection::ethernet || entry.connectionType == RegistryConnection::wifi;
}

}

QStringList PrinterMoveCheck::registryMACs(const QString& serial) const {
    QStringList macs;
    if (serial.isEmpty())
        return macs;
    for (const PrinterLookupEntry& entry : m_context.lookupTable.entries()) {
        if (!entry.matchesSerial(serial))
            continue;
        for (const QString& mac : {entry.ethernetMAC, entry.wifiMAC}) {
            if (const QString key = usableMacKey(mac); !key.isEmpty() && !macs.contains(key))
                macs.append(key);
        }
    }
    return macs;
}

std::optional<QString> PrinterMoveCheck::refusal(const NetworkEndpoint& device, const PrinterLog& log) const {
    std::optional<PrinterLookupEntry> listed; // Where the printer is on the network, the interface's row first.
    const QString type = PrinterLookupEntry::mapConnectionType(device.connectionType);
    for (const PrinterLookupEntry& entry : m_context.lookupTable.entries()) {
        if (entry.matchesSerial(device.serial) && isNetwork(entry) &&
            (!listed || (listed->connectionType != type && entry.connectionType == type)))
            listed = entry;
    }
    if (!listed)
        return std::nullopt;
    return refusal(device, listed->ipAddress, log);
}

std::optional<QString> PrinterMoveCheck::refusal(const NetworkEndpoint& device, const QString& oldIP,
                                                 const PrinterLog& log) const {
    using PrinterMoveRule::Verdict;
    // Every MAC that the printer is known by counts, whichever interface answers: which has which address is a guess.
    const QStringList macs =
        BoundMACs(BoundMACs::path(m_context.runtime.paths)).known(device.serial, registryMACs(device.serial));
    if (macs.isEmpty() && (oldIP.isEmpty() || oldIP == device.ip))
        return std::nullopt; // At its own address its report is what tells, as it is for the engine.

    const NetworkFacts& network = m_context.platform.network;
    const bool isOnLink = NeighbourTable::isOnLink(network, device.ip);
    // The MAC that the device wrote into its reply is not asked: anyone can write the printer's there.
    PrinterMoveRule::Evidence evidence{.printerMACs = macs,
                                       .isOnLink = isOnLink,
                                       .neighbourMAC =
                                           isOnLink ? NeighbourTable::macAt(network, device.ip) : std::nullopt,
                                       .followsBySerial = PrinterMoveRule::followsBySerial(m_context.runtime.paths)};
    Verdict verdict = PrinterMoveRule::verdict(evidence);
    if (verdict == Verdict::proveSerial && !oldIP.isEmpty() && oldIP != device.ip) {
        // Its old address is asked first, and wins when the printer answers there.
        const auto there = m_probe.ask(oldIP, log);
        evidence.answersWhereItWas = there && serialsMatch(there->serial, device.serial);
        verdict = PrinterMoveRule::verdict(evidence);
    }
    if (verdict != Verdict::stay)
        return std::nullopt;
    if (evidence.answersWhereItWas)
        return compose("the printer still answers at {}", oldIP);
    if (macs.isEmpty())
        return compose("the printer's MAC is not known, and {}", ownersChoice);
    if (!isOnLink)
        return compose("it is beyond this computer's subnet, where no MAC can be seen, and {}", ownersChoice);
    return compose("its MAC {} is not the printer's",
                   evidence.neighbourMAC ? normalizeMac(*evidence.neighbourMAC) : QString("(unknown)"));
}

}
