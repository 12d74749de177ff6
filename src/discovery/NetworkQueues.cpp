#include "discovery/NetworkQueues.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "link/EngineURI.h"
#include "queues/DeviceURI.h"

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

bool NetworkQueues::createNetworkDriver(const NetworkEndpoint& printer) const {
    const std::optional<QueueList> queues = m_context.queues.cups.tools.listQueues();
    if (!queues)
        return false;
    for (const CupsQueue& queue : *queues) {
        if (networkHost(queue.uri) == printer.ip || isLocalEngineQueue(queue.uri, printer.serial, lanTransport)) {
            m_context.queues.log.log(
                compose("Queue {} already points to {} — skipping duplicate creation.", queue.name, printer.ip));
            return true;
        }
    }

    const auto [name, description] =
        m_context.queues.naming.printerQueueNames(*queues, printer.model, printer.serial, printer.connectionType);
    QueueInstallation& installation = m_context.queues.installation;
    if (installation.installEngineQueue({name, description, printer.serial, lanTransport, printer.ip}))
        return true;

    m_context.queues.log.log(compose("Installing {} (\"{}\") at {}...", name, description, printer.socketURI()));
    return installation.installVendorQueue({name, description, printer.socketURI(), printer.ip}, printer.model)
        .succeeded();
}

std::optional<QString> NetworkQueues::confirmQueueExists(const NetworkEndpoint& printer) const {
    const auto isAtItsAddress = [&](const CupsQueue& queue) { return networkHost(queue.uri) == printer.ip; };
    const auto isItsEngineQueue = [&](const CupsQueue& queue) {
        return isLocalEngineQueue(queue.uri, printer.serial, lanTransport);
    };
    // The serial alone would also fit the printer's USB and Bluetooth queues, an engine's among them.
    const auto namesItsSerial = [&](const CupsQueue& queue) {
        const QString transport = EngineURI::parse(queue.uri).value_or(EngineURI()).transport;
        return containsNonEmpty(queue.line(), printer.serial) && isNetworkURI(queue.uri) &&
               (transport.isEmpty() || transport == lanTransport);
    };

    QueueList queues = m_context.queues.cups.tools.listQueues().value_or(QueueList());
    queues.removeIf([](const CupsQueue& queue) { return !queue.hasMakerIdentifier(); });
    using Test = std::function<bool(const CupsQueue&)>;
    for (const Test& fits : {Test(isAtItsAddress), Test(isItsEngineQueue), Test(namesItsSerial)}) {
        if (const auto found = std::ranges::find_if(queues, fits); found != queues.end())
            return found->name;
    }
    return std::nullopt;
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
