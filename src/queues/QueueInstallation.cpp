/*
 * Turns a printer's model and its serial or address into a CUPS queue, in two stages: an engine
 * queue first, and the maker's driver when the engine route gives false. Both public installs
 * validate their input, list the queues once and pass that one snapshot to the checks on names,
 * duplicates and existing queues. The engine route depends on `localEngineURI`, which gives a URI
 * just when the engine answers and serves that very key. `printerInstalled` is emitted only after
 * a queue was made or rebuilt, not when an existing one was found to do.
 */
#include "queues/QueueInstallation.h"

#include "core/Compose.h"
#include "core/Logger.h"
#include "core/Text.h"
#include "platform/SystemWords.h"
#include "queues/DeviceURI.h"
#include "queues/EngineHealth.h"
#include "queues/EngineServing.h"
#include "queues/InstallerLog.h"
#include "queues/QueueCore.h"
#include "queues/QueueNaming.h"
#include "queues/QueueStop.h"
#include "queues/VendorDrivers.h"
#include "registry/PrinterLookupTable.h"

namespace corvane {

namespace {

constexpr qsizetype excerptLength = 200;

// `partialName` follows the connection type in the queue name with no separator, so a caller that
// wants one must include it. "TV-7731", "WiFi" and "A1" give the name "Velmora-TV-7731-WiFiA1" and
// the description "Velmora TV-7731 WiFi (A1)"; with an empty part the brackets go too.
QueueNames networkQueueNames(const QString& model, const QString& connectionType, const QString& partialName) {
    const QString description = compose("Velmora {} {}", model, connectionType);
    return {compose("Velmora-{}-{}{}", model, connectionType, partialName),
            partialName.isEmpty() ? description : compose("{} ({})", description, partialName)};
}

// A QSet has no fixed order; sorting keeps the log text the same for the same set of keys.
QStringList sorted(const QSet<QString>& texts) {
    QStringList list = texts.values();
    list.sort();
    return list;
}

}

// Tries the engine, then an existing queue that already covers the printer, then the maker's
// driver. False means that the URI was refused, the queues could not be listed, or `lpadmin`
// failed for the driver queue as well.
bool QueueInstallation::installUSBDriver(const QString& model, const QString& serial,
                                         const std::optional<QString>& existingDriverName) {
    const auto deviceURI = usbDeviceURI(model, serial);
    if (!deviceURI) {
        logRefusal(model, serial);
        return false;
    }
    // No value means that the listing failed, which is not the same as an empty list: without it,
    // neither a clash of names nor an existing queue could be noticed.
    const auto queues = m_with.cups.tools.listQueues();
    if (!queues)
        return false;

    // The description stays unset for a queue that is named by the caller; just the branch for a
    // new queue fills it in.
    QueueDefinition queue{.uri = *deviceURI, .location = usbQueueLocation(m_runtime.configuration, model)};
    if (existingDriverName) {
        queue.name = *existingDriverName;
        // The search covers this serial's engine queues alone, so a queue of that name that still
        // uses the maker's driver, or belongs to another printer, does not end the install here.
        // This early return neither emits the signal nor runs the reaper.
        if (findQueue(m_with.cups.ownership.engineQueues(*queues, serial), queue.name)) {
            m_with.log.log(SystemWords::here().queues.onEngineAlready(queue.name));
            return true;
        }
    } else {
        const QueueNames names = m_with.naming.printerQueueNames(*queues, model, serial, "USB");
        queue.name = names.queueName;
        queue.description = names.displayName;
    }

    if (!installEngineQueue({queue.name, queue.description, serial, "usb", queue.location})) {
        // Asked only for a new queue. A named one is to be rebuilt, and could be found here by its
        // own URI, which would end the install with the old queue unchanged.
        if (!existingDriverName && isCoveredAlready(*queues, queue.uri, model))
            return true;
        if (!installUSBDriverV1(queue, model, existingDriverName.has_value()))
            return false;
    }
    emit printerInstalled(serial, model, "USB");
    // Comes last, when the new queue is in place, and its outcome does not affect the result.
    m_with.cups.reaper.reap();
    return true;
}

// Both ways to false have already written their reason to the log, so a caller can go straight on
// to the driver. The URI is settled before `create`, so no queue is touched for a key that the
// engine does not serve.
bool QueueInstallation::installEngineQueue(const EngineQueueRequest& request) {
    const auto uri = localEngineURI(request.serial, request.transport);
    if (!uri)
        return false;
    const CommandResult result =
        m_with.cups.driverless.create({request.name, request.description, *uri, request.location});
    if (!result.succeeded()) {
        Logger::warn("V2", SystemWords::here().queues.engineQueueRefused(request.name, result.exitCode,
                                                                         result.excerpt(excerptLength)));
        m_with.health.logForSupport("lpadmin failed for " + request.name);
        return false;
    }
    // Needs the queue to exist, hence after `create`.
    m_with.cups.pageSizes.fixDefaultPageSize(request.name);
    m_with.log.log(SystemWords::here().queues.engineQueueMade(request.name, *uri));
    return true;
}

bool QueueInstallation::installNetworkDriver(const QString& model, const QString& ipAddress,
                                             const QString& connectionType, const QString& partialName,
                                             const QString& serial) {
    // The model becomes part of the queue name, so it is checked here along with the address,
    // before any CUPS command runs.
    const auto uri = socketURI(ipAddress);
    if (!uri || !isPlainToken(model)) {
        logRefusal(model, ipAddress);
        return false;
    }
    const auto queues = m_with.cups.tools.listQueues();
    if (!queues)
        return false;

    // Empty when the engine serves nothing at this address; the checks below read it that way.
    const QString servedSerial = m_with.engine.servingLanIPs().value(ipAddress);
    // A queue for the printer that the engine serves there would leave this one's queue where it was.
    if (!serial.isEmpty() && !servedSerial.isEmpty() && !serialsMatch(servedSerial, serial)) {
        m_with.log.log(compose("No queue made for {} at {}: the print engine serves {} at that address.", serial,
                               ipAddress, servedSerial));
        return false;
    }
    // The first that is known wins: the caller's serial, then the owner that the URI and the
    // registry point to, then the serial that the engine serves there. All three may be missing,
    // and `owner` is then empty.
    const QString owner =
        !serial.isEmpty()
            ? serial
            : m_with.cups.ownership.queueOwnerSerial(*uri, m_with.registry.entries()).value_or(servedSerial);
    QueueNames names = networkQueueNames(model, connectionType, partialName);
    if (m_with.naming.belongsToAnother(*queues, names.queueName, owner)) {
        // Nothing tells who a device of unknown serial is: a known printer's queue would follow it with the labels.
        if (owner.isEmpty()) {
            m_with.log.log(compose("No queue made at {}: {} is another printer's queue, and nothing shows that the "
                                   "device there is that printer.",
                                   ipAddress, names.queueName));
            return false;
        }
        // A known owner gets a name of its own with its serial in it, so the other printer keeps
        // its queue.
        names = names.suffixed(owner);
    }

    // Uses the engine's own serial, since that is the one it answers for. If the caller gave one
    // too, the two have matched above. When the engine queue fails, the driver queue below takes
    // the same names.
    if (!servedSerial.isEmpty() &&
        installEngineQueue({names.queueName, names.displayName, servedSerial, "lan", ipAddress})) {
        emit printerInstalled(servedSerial, model, connectionType);
        return true;
    }
    m_with.log.log(compose("Installing network driver: {} at {}", names.queueName, ipAddress));
    if (!installNetworkVendorQueue({names.queueName, names.displayName, *uri, ipAddress}, model, *queues).succeeded())
        return false;
    emit printerInstalled(ipAddress, model, connectionType);
    return true;
}

CommandResult QueueInstallation::installVendorQueue(const QueueDefinition& queue, const QString& model) {
    return m_with.cups.tools.lpadmin(vendorQueueArguments(queue, m_with.drivers.ppdPath(model)));
}

// Whether the queue is held depends on two facts. One that exists is held again if it was held
// before, and otherwise just updated. One that does not exist is made held if the engine answers,
// and printing at once if it is silent, as nothing would then come to release it.
CommandResult QueueInstallation::installNetworkVendorQueue(const QueueDefinition& queue, const QString& model,
                                                           const QueueList& queues) {
    CupsTools& tools = m_with.cups.tools;
    const bool exists = findQueue(queues, queue.name).has_value();
    const auto state = exists ? tools.queueStop(queue.name) : std::nullopt;
    // The stop message is the mark of a hold: the migration looks for the same one before it
    // resumes a queue. A state that cannot be read counts as not held.
    const bool isHeld = state && QueueStop::isStoppedFor(*state, QueueStop::awaitingEngine);
    // Any other that exists may be printing: stopped now, CUPS would put its job back, to print again whole.
    if ((exists && !isHeld) || (!exists && !m_with.engine.isAnswering()))
        return installVendorQueue(queue, model);

    QStringList arguments = vendorQueueArguments(queue, m_with.drivers.ppdPath(model));
    arguments.removeOne("-E"); // Made so, CUPS starts a new queue stopped, and rejecting jobs.
    const CommandResult result = tools.lpadmin(arguments);
    if (!result.succeeded())
        return result;
    // A new device URI makes CUPS start a stopped queue again.
    if (tools.cupsaccept(queue.name).succeeded() &&
        tools.cupsdisable(queue.name, QueueStop::awaitingEngine).succeeded()) {
        m_with.log.log(compose("{} holds its jobs until the print engine serves {} and the queue is moved onto it.",
                               queue.name, queue.location.value_or(queue.uri)));
        return result;
    }
    // Rather a queue that prints past the engine than one that keeps its jobs with no one to let them go.
    Logger::warn("V1",
                 compose("{} could not be held for the engine — it prints through the maker's driver", queue.name));
    // Undoes a stop that may have taken hold; its result is dropped. The result returned is that
    // of `cupsaccept`, run again because the first call may be the one that failed.
    std::ignore = tools.cupsenable(queue.name);
    return tools.cupsaccept(queue.name);
}

// Gives the URI only if no obstacle is found, and otherwise logs the first one, in the order
// tested: a silent engine, a key that it does not serve, a serial that no URI can hold. The key
// joins serial and transport, so being served over "lan" does not count for "usb".
std::optional<QString> QueueInstallation::localEngineURI(const QString& serial, const QString& transport) {
    const QString key = queueKey(serial, transport);
    auto uri = engineURI(serial, transport);
    const QueueLogWords& words = SystemWords::here().queues;
    QString obstacle;
    if (!m_with.engine.isAnswering())
        obstacle = words.engineSilent;
    else if (const QSet<QString> served = m_with.engine.servingKeys(); !served.contains(key))
        obstacle = words.engineServesOthers(quotedList(sorted(served)));
    else if (!uri)
        obstacle = "serial cannot be used in a device URI";
    else
        return uri;

    Logger::warn("V2", words.throughDriver(key, obstacle));
    m_with.health.logForSupport("V1 fallback " + key);
    return std::nullopt;
}

// The result follows `lpadmin` alone. Whether the PPD exists decides only between the two log
// messages, and the warning names its path when it is absent.
bool QueueInstallation::installUSBDriverV1(const QueueDefinition& queue, const QString& model, bool isUpdate) {
    const QueueLogWords& words = SystemWords::here().queues;
    const QString ppdPath = m_with.drivers.ppdPath(model);
    // An update passes no description and a new queue passes one, even if empty, so the log words
    // can tell the two apart.
    m_with.log.log(words.driverQueueStarted(
        queue.name, isUpdate ? std::nullopt : std::optional(queue.description.value_or(QString())), ppdPath));
    const CommandResult result = installVendorQueue(queue, model);
    const bool hasPPD = m_with.drivers.hasPPD(model);
    if (result.succeeded() && hasPPD)
        Logger::info("V1", words.driverQueueMade(queue.name, queue.uri));
    else
        Logger::warn("V1", words.driverQueueRefused(queue.name, result.exitCode, hasPPD ? QString() : ppdPath,
                                                    result.excerpt(excerptLength)));
    return result.succeeded();
}

bool QueueInstallation::isCoveredAlready(const QueueList& queues, const QString& uri, const QString& model) {
    for (const CupsQueue& queue : queues) {
        if (!queue.name.startsWith("Velmora-"))
            continue;
        if (queue.uri.section(u'&', 0, 0) == uri) {
            m_with.log.log(
                compose("URI '{}' already owned by Velmora queue '{}' — skipping duplicate install.", uri, queue.name));
            return true;
        }
        // A parked queue shows a file in place of its printer's URI, so the comparison above
        // cannot find it. The model within its name is what is left to go by.
        if (queue.isParked() && queue.name.contains(model)) {
            m_with.log.log(compose("Velmora queue '{}' is temporarily redirected to '{}' (WiFi scan in progress) — "
                                   "skipping install.",
                                   queue.name, queue.uri));
            return true;
        }
    }
    return false;
}

// The message puts the identity first and the model in brackets, the reverse of the parameters.
// The identity is a serial for USB and an address for a network printer.
void QueueInstallation::logRefusal(const QString& model, const QString& identity) {
    m_with.log.log(compose("Install rejected: '{}' ({}) cannot be used in a device URI.", identity, model));
}

}
