/*
 * Installs print queues for Bluetooth printers, of the classic kind or the BLE kind, and clears
 * away BLE queues that a classic one replaces. Both installations begin with the same check of the
 * model and a list of present queues, from which the new queue's description is made. Each then
 * offers the queue to the engine and falls back on its own way with lpadmin when the engine does
 * not take it. For BLE that way may first need a backend put in place with administrator rights. A
 * success is announced through the installation object's signal.
 */
#include "queues/BluetoothQueues.h"

#include "bluetooth/BluetoothPrintHealth.h"
#include "core/Compose.h"
#include "core/Mac.h"
#include "core/Text.h"
#include "queues/CupsTools.h"
#include "queues/InstallerLog.h"
#include "queues/QueueInstallation.h"
#include "queues/QueueNaming.h"
#include "queues/VendorDrivers.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace corvane {

namespace {

constexpr char bleScheme[] = "velble://";

// Runs as root. Everything that varies is an argument, so nothing that a printer says can become a command.
constexpr char installScript[] = R"(#!/bin/sh
set -e
program=$1 backends=$2 drivers=$3
shift 3
mkdir -p "$backends"
install -o 0 -g 0 -m 700 "$program" "$backends/velble"
for ppd in "$drivers"/*-Mac-Driver.ppd; do
    [ -f "$ppd" ] && sed -i.orig '/^\*1284DeviceID/d' "$ppd" && rm "$ppd.orig" || true
done
/usr/sbin/lpadmin "$@"
)";

/// Beside the executable in a build folder; in the program's own folder once installed.
QString bundledBackend() {
    const QString folder = QCoreApplication::applicationDirPath();
    return QFile::exists(folder + "/velble") ? folder + "/velble" : folder + "/../lib/corvane/velble";
}

// Takes what follows the last "://" and reduces it to the form used for comparing addresses, so
// that notation does not matter. It is empty when no address can be read.
QString addressIn(const CupsQueue& queue) {
    return macKey(queue.uri.section("://", -1));
}

}

QString bluetoothDisplayName(const BluetoothPrinter& printer, const QueueList& queues) {
    const QString base = compose("Velmora {} Bluetooth", printer.model);
    const QString key = macKey(printer.macAddress);
    // Looks for another printer of the same model: a direct Bluetooth queue with the model in its
    // name and a different address. A queue for this very address does not count, so installing a
    // printer again keeps its description.
    const bool isSecond = std::ranges::any_of(queues, [&](const CupsQueue& queue) {
        return queue.isDirectBluetooth() && containsNonEmpty(queue.name, printer.model) &&
               !addressIn(queue).isEmpty() && addressIn(queue) != key;
    });
    // With model X1 and serial ABC1234567, the first printer is "Velmora X1 Bluetooth" and a
    // second one "Velmora X1 Bluetooth 234567". Without an address or a serial the short form
    // stays, even for a second printer.
    return isSecond && !key.isEmpty() && !printer.serial.isEmpty() ? base + u' ' + printer.serial.right(6) : base;
}

// Must run before the model goes into a queue name or the path of a driver. An empty result stops
// the installation, whether the model was refused or the queues could not be listed.
std::optional<QueueList> BluetoothQueues::queuesUnlessRefused(const BluetoothPrinter& printer) {
    if (printer.model.contains(u'/')) {
        m_with.log.log(compose("[BT] model '{}' rejected: it would name a driver in another folder.", printer.model));
        return std::nullopt;
    }
    return m_with.tools.listQueues();
}

bool BluetoothQueues::installBluetoothDriver(const BluetoothPrinter& printer) {
    const std::optional<QueueList> queues = queuesUnlessRefused(printer);
    if (!queues || !installClassicQueue(printer, *queues))
        return false;
    reportInstall(printer);
    // Lists the queues again, since the installation has changed them. Removing comes last, so a
    // failed installation leaves a BLE queue in place; a failed removal does not turn the result
    // into a failure.
    if (const std::optional<QueueList> now = m_with.tools.listQueues())
        removeBLEQueues(printer.macAddress, *now);
    return true;
}

bool BluetoothQueues::installClassicQueue(const BluetoothPrinter& printer, const QueueList& queues) {
    const QueueDefinition queue{
        .name = m_with.naming.printerQueueNames(queues, printer.model, printer.serial, "Bluetooth").queueName,
        .description = bluetoothDisplayName(printer, queues),
        .uri = m_with.platform.printSystem.bluetoothURI(printer.macAddress),
        .location = "Bluetooth (CLS)",
    };
    // When the engine takes the queue, the URI built above goes unused: the engine gets the name,
    // description, serial, kind and location.
    if (m_with.installation.installEngineQueue({queue.name, queue.description, printer.serial, "bt", queue.location}))
        return true;

    m_with.log.log(compose("Installing Bluetooth driver: {} → {}", queue.name, queue.uri));
    const CommandResult result = m_with.installation.installVendorQueue(queue, printer.model);
    m_with.log.log(compose("Bluetooth lpadmin exit:{} out:'{}'", result.exitCode, result.output.trimmed()));
    return result.succeeded();
}

void BluetoothQueues::removeBLEQueues(const QString& mac, const QueueList& queues) {
    for (const CupsQueue& queue : queues) {
        // The test for an empty key matters: without it, an unreadable address would equal that of
        // every BLE queue whose own address cannot be read, and those would be removed.
        if (!queue.uri.startsWith(bleScheme) || macKey(mac).isEmpty() || addressIn(queue) != macKey(mac))
            continue;
        const CommandResult result = m_with.tools.lpadmin({"-x", queue.name});
        m_with.log.log(compose("[BT] removed stale BLE queue {} ({}) exit:{}", queue.name, queue.uri, result.exitCode));
    }
}

bool BluetoothQueues::installBLEDriver(const BluetoothPrinter& printer) {
    // An address that cannot be normalized is used as it was given. Either way it is put in lower
    // case for the URI, and only an empty one stops the installation.
    const QString dashed = normalizeMac(printer.macAddress);
    const QString address = (dashed.isEmpty() ? printer.macAddress : dashed).toLower();
    if (address.isEmpty()) {
        m_with.log.log("[BLE] installBLEDriver: empty MAC — aborting.");
        return false;
    }
    const std::optional<QueueList> queues = queuesUnlessRefused(printer);
    if (!queues)
        return false;

    // Model X1 with serial ABC1234567 gives "Velmora-X1-BLE-234567"; without a serial the name
    // ends in "-BLE-BLE", so two such printers of one model would share a name.
    const QueueDefinition queue{
        .name = compose("Velmora-{}-BLE-{}", printer.model, printer.serial.isEmpty() ? "BLE" : printer.serial.right(6)),
        .description = bluetoothDisplayName(printer, *queues),
        .uri = bleScheme + address,
        .location = "Bluetooth (BLE)",
    };
    if (!installBLEQueue(queue, printer))
        return false;
    reportInstall(printer);
    return true;
}

bool BluetoothQueues::installBLEQueue(const QueueDefinition& queue, const BluetoothPrinter& printer) {
    if (m_with.installation.installEngineQueue({queue.name, queue.description, printer.serial, "ble", queue.location}))
        return true;

    const QStringList arguments = bleQueueArguments(queue, m_with.drivers.ppdPath(printer.model));
    // Administrator rights are asked for only when the backend is absent. In that case the script
    // also creates the queue, so that one prompt covers both.
    if (!isBLEBackendInstalled())
        return installBackendAndQueue(queue, arguments);
    const CommandResult result = m_with.tools.lpadmin(arguments);
    m_with.log.log(compose("[BLE] backend present — lpadmin (no admin) exit:{} out:'{}'", result.exitCode,
                           result.output.trimmed()));
    return result.succeeded();
}

// Looks only for a file of that name, so a backend already there is used as it is.
bool BluetoothQueues::isBLEBackendInstalled() const {
    return QFile::exists(m_with.platform.printSystem.folders().backends + "/velble");
}

bool BluetoothQueues::installBackendAndQueue(const QueueDefinition& queue, const QStringList& lpadminArguments) {
    // Also has to outlive the prompt below: the folder and its files are deleted when this object
    // goes out of scope, and the script reads them while it runs.
    const QTemporaryDir folder; // Fresh and private, so nobody else can put a file in the place of ours.
    QFile backend(bundledBackend());
    QFile script(folder.filePath("velmora-ble-install.sh"));
    const auto giveUp = [&](const QString& reason) {
        m_with.log.log("[BLE] couldn't write backend to temp: " + reason);
        return false;
    };
    if (!folder.isValid())
        return giveUp(folder.errorString());
    if (!backend.copy(folder.filePath("velble")))
        return giveUp(backend.errorString());
    // The flush puts the whole script on disk before the shell opens it, since the file is still
    // open here.
    if (!script.open(QIODevice::WriteOnly) || script.write(installScript) < 0 || !script.flush())
        return giveUp(script.errorString());

    m_with.log.log(compose("[BLE] installing velble backend + queue {} → {}", queue.name, queue.uri));
    AdministratorPrompt& prompt = m_with.platform.administrator;
    const PrintFolders folders = m_with.platform.printSystem.folders();
    // The order of arguments is the script's contract: backend program, backend folder, driver
    // folder, then everything for lpadmin. The script shifts the first three away and passes on
    // the rest unchanged. Because of `set -e`, a failure to copy the backend ends it before
    // lpadmin, while a driver file that cannot be edited does not.
    const ProcessResult result = prompt.run(
        "/bin/sh", QStringList{script.fileName(), folder.filePath("velble"), folders.backends, folders.vendorPPDs} +
                       lpadminArguments);
    // A prompt that never started has a start error to report in place of an exit code and output.
    if (result.end == ProcessResult::End::failedToStart)
        m_with.log.log(compose("[BLE] {} launch failed: {}", prompt.toolName(), result.startError));
    else
        m_with.log.log(compose("[BLE] admin install exit:{} out:'{}'", result.exitCode, result.text().trimmed()));
    return result.succeeded();
}

// Asks lpstat for the queues and their URIs on every call, so the answer reflects the queues of
// that moment.
std::optional<QString> BluetoothQueues::bluetoothQueueName(const QString& mac, const QString& serial) {
    return BluetoothPrintHealth::bluetoothQueue(m_with.tools.lpstat({"-v"}).output, mac, serial);
}

void BluetoothQueues::reportInstall(const BluetoothPrinter& printer) {
    emit m_with.installation.printerInstalled(printer.serial, printer.model, "Bluetooth");
}

}
