/*
 * Brings this computer's CUPS queues into line with the shares just found on the network. A pass
 * first resolves and connects to the sharing computers, then updates the store of seen shares,
 * then reads the local queues, and only then asks ShareConsumerRules for a plan. The Situation
 * carries what one stage learns to the next, so the stages cannot change places. Each kind of
 * action has its own carryOut overload, which runs the CUPS commands and tells the caller through
 * Result whether queues were touched and which adds failed.
 */
#include "inventory/SharePass.h"

#include "core/Compose.h"
#include "core/Logger.h"
#include "inventory/InventoryContext.h"
#include "inventory/QueueStates.h"
#include "link/Links.h"
#include "queues/QueueServices.h"
#include "share/ShareSeenStore.h"
#include "share/StableUUID.h"

#include <map>

namespace corvane {

namespace {

constexpr Duration probeTimeout = 1500ms;
constexpr Duration keptJobNoticeInterval = 600s;

// The address that the probe resolved wins over the one announced in the TXT record, so probe has
// to run first. The announced one stands in when the host name did not resolve.
ShareSeen seenOf(const ShareRecord& record) {
    const std::set<QString> allowed = record.allowed();
    return {.instance = record.instance,
            .host = record.host(),
            .hostIP = record.resolvedIP.value_or(record.txt.value("vel_hostip")),
            .velIP = record.velIP(),
            .velMAC = record.velMAC(),
            .api = record.api(),
            .allowed = {allowed.begin(), allowed.end()},
            .answering = record.answering,
            .lastSeen = record.lastSeen};
}

void noteDirect(const InstalledPrinter& printer, ShareLocalDirect& direct) {
    const auto note = [](QSet<QString>& known, const QString& value) {
        // The dash is a placeholder for an unknown value. If it got in, unrelated printers without
        // an address or serial would seem to be the same one.
        if (!value.isEmpty() && value != "—")
            known.insert(value);
    };
    if (isOnNetwork(printer)) {
        note(direct.networkIPs, printer.ipAddress);
        note(direct.networkSerials, printer.serialNumber.toUpper());
    } else if (printer.connectionType == "Bluetooth" || printer.connectionType == "BLE") {
        note(direct.bluetoothSerials, printer.serialNumber.toUpper());
    }
}

}

// When CUPS cannot list its queues the result stays empty, though the seen shares have been saved
// by then. The plan is drawn up once, before the first action, so no action sees what an earlier
// one changed.
SharePass::Result SharePass::run(QList<ShareRecord> fresh, const QSet<QString>& coolingDown) const {
    probe(fresh);
    ShareConsumerRules::Situation situation{
        .records = std::move(fresh), .me = myIdentity(), .coolingDown = coolingDown};
    recordSeen(situation.records, situation.me);

    Result result;
    if (!readLocalState(situation))
        return result;
    for (const ShareAction::Any& action : ShareConsumerRules::plan(situation))
        std::visit([&](const auto& step) { carryOut(step, result); }, action);
    return result;
}

void SharePass::probe(QList<ShareRecord>& records) const {
    // A computer that has gone costs seconds, so it is asked once, however many printers it shares.
    std::map<std::pair<QString, int>, const ShareRecord*> asked;
    // The map points into this list, so records must not be added or removed while the loop runs.
    for (ShareRecord& record : records) {
        if (!ShareConsumerRules::isOurs(record))
            continue;
        // Relies on isOurs to let through only records that have a host and a port.
        const auto [host, port] = *record.hostPort();
        // With three printers shared from one host and port, the first record is resolved and
        // connected to, and the other two copy its address and its answer. The same host on
        // another port is asked again.
        if (const auto [earlier, isNew] = asked.try_emplace({host, port}, &record); !isNew) {
            record.resolvedIP = earlier->second->resolvedIP;
            record.answering = earlier->second->answering;
        } else if (const auto address = m_platform.network.resolveIPv4(host)) {
            record.resolvedIP = address->toString();
            record.answering = m_links.tcp.isListening(address->toString(), static_cast<quint16>(port), probeTimeout);
        }
    }
}

ShareMyIdentity SharePass::myIdentity() const {
    const QStringList addresses = m_platform.network.localAddresses();
    ShareMyIdentity me{.hostNames = {"localhost"}, .addresses = {addresses.begin(), addresses.end()}};

    QStringList names{shortHost(m_platform.network.hostName())};
    // A computer named "Front Desk" is entered below as "front-desk" and "front-desk.local", next
    // to the short host name in the same two forms.
    if (auto given = m_platform.hardware.computerName())
        names.append(given->replace(u' ', u'-'));
    for (const QString& name : names)
        me.hostNames << name.toLower() << name.toLower() + ".local";

    // The UUIDs are derived from the keys that this computer serves, so that its own shares can be
    // told even when neither name nor address gives them away.
    for (const QString& key : m_queues.engine.servingKeys())
        me.printerUUIDs.insert(stableUUID(key));
    return me;
}

void SharePass::recordSeen(const QList<ShareRecord>& records, const ShareMyIdentity& me) const {
    const QString path = ShareSeenStore::path(m_runtime.paths);
    SharesSeen seen = ShareSeenStore::load(path);
    // Shares missing from this pass stay in the store, marked as not answering and with their
    // earlier lastSeen. Those found again are replaced whole by the loop below, which must
    // therefore come second.
    for (ShareSeen& share : seen)
        share.answering = false;
    // Of two computers that share one printer, the one that its queue points at.
    for (const ShareRecord& record : ShareConsumerRules::bestByKey(records, me))
        seen.insert(*record.key(), seenOf(record));
    ShareSeenStore::save(seen, path);
}

// A failed listing is not the same as an empty one: with no queues at all the pass goes on and may
// add some, while a failure stops it before anything is planned.
bool SharePass::readLocalState(ShareConsumerRules::Situation& situation) const {
    const auto queues = m_queues.cups.tools.listQueues();
    if (!queues)
        return false;
    // A queue that points at an engine on this same computer is not a share from elsewhere, so
    // both loops below treat it as a local one.
    const auto sharingEngine = [this](const QString& uri) {
        const auto info = m_queues.cups.engines.sharedEngineInfo(uri);
        return info && !info->isLocalHost() ? info : std::nullopt;
    };

    QSet<QString> offline;
    for (const InstalledPrinter& printer : m_queues.state.installedPrinters()) {
        // Share queues are kept out of the direct connections. Otherwise a printer reached only
        // through another computer would pass for one connected here.
        if (!sharingEngine(printer.deviceURI))
            noteDirect(printer, situation.direct);
        else if (printer.status == PrinterConnectionStatus::offline)
            offline.insert(printer.name);
    }
    // The published list may lag behind CUPS, and a share queue that it lacks would be added a second time.
    for (const CupsQueue& queue : *queues) {
        // Names of ordinary queues count as taken too, since lpadmin -p on an existing name
        // changes that queue instead of making a new one.
        situation.takenQueueNames.append(queue.name);
        if (const auto engine = sharingEngine(queue.uri)) {
            // The offline state comes from the published list, so a queue that only CUPS knows yet
            // counts as not disabled.
            situation.existing.append({.queue = queue.name,
                                       .serial = engine->serial,
                                       .transport = engine->transportKey.value_or("usb"),
                                       .uriHost = engine->host,
                                       .disabled = offline.contains(queue.name)});
        }
    }
    return true;
}

void SharePass::carryOut(const ShareAction::Add& action, Result& result) const {
    const CommandResult added =
        m_queues.cups.driverless.create({action.queue, action.description, action.uri, action.location});
    // A failed add leaves no changed queue to report. Its key goes back to the caller, and run
    // takes the keys to leave alone for a while as coolingDown.
    if (!added.succeeded()) {
        result.failedAdds.append(action.key);
        Logger::warn(logModule, compose("could not add {} → {}: lpadmin exit {} {} — retry in 5 min", action.queue,
                                        action.uri, added.exitCode, added.excerpt(200)));
        return;
    }
    m_queues.cups.pageSizes.fixDefaultPageSize(action.queue);
    m_queues.log.log(compose("[Share] Added {} → {} ({})", action.queue, action.uri, action.location));
    result.changedQueues = true;
}

void SharePass::carryOut(const ShareAction::Adopt& action, Result& result) const {
    // Pointing the existing queue at the new address, instead of removing and adding it, keeps its
    // name, its options and its waiting jobs.
    const CommandResult moved =
        m_queues.cups.tools.lpadmin({"-p", action.queue, "-v", action.uri, "-L", action.location});
    m_queues.log.log(compose("[Share] {} now points at {} ({}) — the share moved{}", action.queue, action.uri,
                             action.location,
                             moved.succeeded() ? QString() : compose(", lpadmin exit {}", moved.exitCode)));
    result.changedQueues = true;
}

void SharePass::carryOut(const ShareAction::Enable& action, Result& result) const {
    // Enabling such a queue would send the kept job again from its start and might print labels
    // twice, so the choice is left to the user.
    if (isStoppedOnJobs(m_queues.cups.tools, action.queue)) {
        if (const auto more = m_throttle.admit(action.queue, {}, keptJobNoticeInterval, m_runtime.clock.now()))
            m_queues.log.log(compose("[Share] {} stays stopped: it holds a job that may have printed in part. Check "
                                     "whether its labels came out, then resume or cancel it{}",
                                     action.queue, *more));
        return;
    }
    // CUPS keeps two separate switches: cupsenable lets the queue print, cupsaccept lets it take
    // new jobs. Both are tried even if the first fails, and the queue counts as back only when
    // both succeed.
    const CommandResult enabled = m_queues.cups.tools.cupsenable(action.queue);
    const CommandResult accepting = m_queues.cups.tools.cupsaccept(action.queue);
    if (enabled.succeeded() && accepting.succeeded()) {
        m_queues.log.log(compose("[Share] {} re-enabled — its share is back and answering", action.queue));
    } else {
        m_queues.log.log(compose("[Share] Re-enabling {} failed (cupsenable exit {}, cupsaccept exit {})", action.queue,
                                 enabled.exitCode, accepting.exitCode));
    }
    result.changedQueues = true;
}

void SharePass::carryOut(const ShareAction::Remove& action, Result& result) const {
    // Removing a queue discards its jobs, so only a clear "none" will do.
    if (m_queues.cups.tools.holdsJobs(action.queue) != false)
        return;
    // With -x lpadmin deletes the queue itself, not just its link to the share.
    const CommandResult removed = m_queues.cups.tools.lpadmin({"-x", action.queue});
    m_queues.log.log(compose("[Share] Removed {} — {}{}", action.queue, action.reason,
                             removed.succeeded() ? QString() : compose(" (lpadmin exit {})", removed.exitCode)));
    result.changedQueues = true;
}

}
