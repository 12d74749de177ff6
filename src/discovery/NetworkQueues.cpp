#include "discovery/NetworkQueues.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "discovery/PrinterLog.h"
#include "link/EngineURI.h"
#include "queues/DeviceURI.h"
#include "queues/QueueOwnership.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr char lanTransport[] = "lan";
constexpr const char* networkSchemes[] = {"socket://", "ipp://", "ipps://", "http://", "https://", "dnssd://"};

}

PrinterLookupEntry NetworkEndpoint::registryEntry(Runtime runtime) const {
    const InstalledPrinter printer{.displayName = compose("Velmora {} {}", model, connectionType),
                                   .connectionType = connectionType,
                                   .ipAddress = ip,
                                   .model = model,
                                   .status = PrinterConnectionStatus::offline,
                                   .serialNumber = serial};
    return PrinterLookupEntry::fromInstalledPrinter(printer, runtime.configuration.devices, runtime.clock.now());
}

Outcome QueueFailure::notListed() {
    return Outcome::failure("Could not list the print queues");
}

Outcome QueueFailure::notCreated(const QString& ip) {
    return Outcome::failure("Failed to install at " + ip);
}

Outcome QueueFailure::notConfirmed(const QString& ip) {
    return Outcome::failure("Could not confirm a queue at " + ip);
}

Outcome QueueFailure::notRepointed(const QString& ip) {
    return Outcome::failure("Failed to update IP to " + ip);
}

Outcome QueueFailure::notProven(const QString& serial, const QString& ip) {
    return Outcome::failure(compose("Could not confirm that {} is {}", ip, serial));
}

std::optional<QString> NetworkQueues::createNetworkDriver(const NetworkEndpoint& printer) const {
    const std::optional<QueueList> queues = m_context.queues.cups.tools.listQueues();
    if (!queues)
        return std::nullopt;
    for (const CupsQueue& queue : *queues) {
        const bool isAtItsAddress = networkHost(queue.uri) == printer.ip;
        if (!isAtItsAddress && !isLocalEngineQueue(queue.uri, printer.serial, lanTransport))
            continue;
        // An address is handed on to another printer as soon as the first leaves, and anything may have a queue at it.
        if (const auto claim = claimOf(queue, printer); claim.verdict != QueueClaimRule::Verdict::thisPrinters) {
            const QString whose = claim.owner ? compose("belongs to {}", *claim.owner) : "is not one of the maker's";
            PrinterLog(m_context.queues.log, printer.ip)
                .say(compose("Queue {} at {} {} — {} gets its own queue.", queue.name, printer.ip, whose,
                             printer.serial));
            continue;
        }
        m_context.queues.log.log(
            compose("Queue {} already points to {} — skipping duplicate creation.", queue.name, printer.ip));
        return queue.name;
    }

    const auto [name, description] =
        m_context.queues.naming.printerQueueNames(*queues, printer.model, printer.serial, printer.connectionType);
    QueueInstallation& installation = m_context.queues.installation;
    if (installation.installEngineQueue({name, description, printer.serial, lanTransport, printer.ip}))
        return name;

    m_context.queues.log.log(compose("Installing {} (\"{}\") at {}...", name, description, printer.socketURI()));
    if (!installation
             .installNetworkVendorQueue({name, description, printer.socketURI(), printer.ip}, printer.model, *queues)
             .succeeded())
        return std::nullopt;
    return name;
}

std::optional<QString> NetworkQueues::confirmQueueExists(const NetworkEndpoint& printer,
                                                         const std::optional<QString>& made) const {
    const auto isItsOwn = [&](const CupsQueue& queue) {
        return claimOf(queue, printer).verdict == QueueClaimRule::Verdict::thisPrinters;
    };
    const auto reachesIt = [&](const CupsQueue& queue) {
        return networkHost(queue.uri) == printer.ip || isLocalEngineQueue(queue.uri, printer.serial, lanTransport);
    };
    const auto isTheOneMade = [&](const CupsQueue& queue) {
        return made && queue.name.compare(*made, Qt::CaseInsensitive) == 0 && reachesIt(queue);
    };
    const auto isAtItsAddress = [&](const CupsQueue& queue) {
        return networkHost(queue.uri) == printer.ip && isItsOwn(queue);
    };
    const auto isItsEngineQueue = [&](const CupsQueue& queue) {
        return isLocalEngineQueue(queue.uri, printer.serial, lanTransport);
    };
    // The serial alone would also fit the printer's USB and Bluetooth queues, an engine's among them.
    const auto namesItsSerial = [&](const CupsQueue& queue) {
        const QString transport = EngineURI::parse(queue.uri).value_or(EngineURI()).transport;
        return containsNonEmpty(queue.line(), printer.serial) && isNetworkURI(queue.uri) &&
               (transport.isEmpty() || transport == lanTransport) && isItsOwn(queue);
    };

    QueueList queues = m_context.queues.cups.tools.listQueues().value_or(QueueList());
    queues.removeIf([](const CupsQueue& queue) { return !queue.hasMakerIdentifier(); });
    using Test = std::function<bool(const CupsQueue&)>;
    for (const Test& fits : {Test(isTheOneMade), Test(isAtItsAddress), Test(isItsEngineQueue), Test(namesItsSerial)}) {
        if (const auto found = std::ranges::find_if(queues, fits); found != queues.end())
            return found->name;
    }
    return std::nullopt;
}

QueueClaimRule::Ruling NetworkQueues::claimOf(const CupsQueue& queue, const NetworkEndpoint& printer) const {
    const RegistryEntries entries = m_context.lookupTable.entries();
    return QueueClaimRule::verdict(
        m_context.queues.cups.ownership.claimEvidence(queue, printer.serial, printer.mac, entries), printer.serial);
}

void NetworkQueues::evictOthersAt(const NetworkEndpoint& printer) const {
    const PrinterLog log(m_context.queues.log, printer.ip);
    std::optional<QueueList> queues;
    for (const PrinterLookupEntry& other : m_context.lookupTable.entries()) {
        if (!isNetworkEntry(other) || other.ipAddress != printer.ip || serialsMatch(other.serialNumber, printer.serial))
            continue;
        m_context.lookupTable.updateEntry(other.id(), [](PrinterLookupEntry& entry) {
            entry.ipAddress.clear();
            entry.status = PrinterConnectionStatus::offline;
        });
        log.say(compose("{} answers here now, not {} — {} is Offline until it is seen again.", printer.serial,
                        other.id(), other.id()),
                LogLevel::warn);
        if (other.printerName.isEmpty())
            continue;
        if (!queues)
            queues = m_context.queues.cups.tools.listQueues();
        const auto queue = queues ? findQueue(*queues, other.printerName) : std::nullopt;
        // An engine queue follows the registry, which no longer gives it this address.
        if (queue && networkHost(queue->uri) == printer.ip)
            hold(queue->name, printer.ip, log);
    }
}

void NetworkQueues::hold(const QString& queueName, const QString& ip, const PrinterLog& log) const {
    CupsTools& tools = m_context.queues.cups.tools;
    const auto state = tools.queueStop(queueName);
    // One that the user paused keeps its jobs already, and it is for the user to let them go.
    if (state && state->isStopped && !QueueStop::isStoppedFor(*state, QueueStop::awaitingPrinter)) {
        log.say(compose("Queue {} still leads to {}: it stays paused.", queueName, ip));
        return;
    }
    const bool isStopped = tools.cupsdisable(queueName, QueueStop::awaitingPrinter).succeeded();
    log.say(compose("Queue {} still leads to {}: {}.", queueName, ip,
                    isStopped ? "stopped until its printer is found" : "could not be stopped"),
            isStopped ? LogLevel::info : LogLevel::warn);
}

void NetworkQueues::resume(const QString& queueName) const {
    CupsTools& tools = m_context.queues.cups.tools;
    if (const auto state = tools.queueStop(queueName);
        state && QueueStop::isStoppedFor(*state, QueueStop::awaitingPrinter))
        tools.cupsenable(queueName);
}

bool NetworkQueues::updateLpadminURI(const QString& queueName, const NetworkEndpoint& printer) const {
    return m_context.queues.cups.tools.lpadmin({"-p", queueName, "-v", printer.socketURI()}).succeeded();
}

bool NetworkQueues::isLocalEngineQueue(const QString& uri, const QString& serial,
                                       const std::optional<QString>& transport) const {
    const auto engine = m_context.queues.cups.engines.sharedEngineInfo(uri);
    if (!engine)
        return false;
    return transport ? engine->isLocal(serial, *transport) : engine->isLocalHost() && engine->serial == serial;
}

bool NetworkQueues::isNetworkURI(const QString& uri) {
    return std::ranges::any_of(networkSchemes, [&](const char* scheme) { return uri.contains(scheme); });
}

}
