/// Creates or updates the queue of one printer: an engine queue where the engine serves the printer, else one with the
/// maker's driver. Nothing is created while the queues cannot be listed. Blocks: for workers, on any thread.
#pragma once

#include "core/Runtime.h"
#include "queues/CupsTools.h"
#include "queues/LpadminArguments.h"

#include <QObject>

#include <optional>

namespace corvane {

class EngineHealth;
class EngineServing;
class InstallerLog;
class PrinterLookupTable;
class QueueNaming;
class VendorDrivers;
struct QueueCore;

struct EngineQueueRequest {
    QString name;
    std::optional<QString> description;
    QString serial;
    QString transport; // "usb", "lan", "bt" or "ble".
    std::optional<QString> location;
};

class QueueInstallation final : public QObject {
    Q_OBJECT

public:
    struct Collaborators {
        QueueCore& cups;
        InstallerLog& log;
        const PrinterLookupTable& registry;
        const QueueNaming& naming;
        const VendorDrivers& drivers;
        const EngineServing& engine;
        const EngineHealth& health;
    };

    QueueInstallation(Runtime runtime, Collaborators collaborators) : m_runtime(runtime), m_with(collaborators) {}

    /// True when a queue serves the printer afterwards. A queue that is named is rebuilt in place.
    [[nodiscard]] bool installUSBDriver(const QString& model, const QString& serial,
                                        const std::optional<QString>& existingDriverName = {});

    /// False means: fall back to the maker's driver.
    [[nodiscard]] bool installEngineQueue(const EngineQueueRequest& request);

    /// `connectionType` is "WiFi" or "Ethernet"; `partialName` tells printers of one model apart. With a `serial`, the
    /// queue is that printer's or none is made: true says that its queue now points at the address. Without one, a
    /// queue of the name that is another printer's is not taken, and none is made.
    [[nodiscard]] bool installNetworkDriver(const QString& model, const QString& ipAddress,
                                            const QString& connectionType, const QString& partialName = {},
                                            const QString& serial = {});

    /// Just the `lpadmin` run for a queue with the model's driver, for callers that have chosen name and URI.
    [[nodiscard]] CommandResult installVendorQueue(const QueueDefinition& queue, const QString& model);

    /// The same for a network printer that the engine does not serve yet. While the engine answers, it serves the
    /// printer once the registry names it, and a job sent through the maker's driver meanwhile would go straight to
    /// the printer, past the engine's turns, claims and firmware hold: a queue that is not among `queues` is made
    /// stopped, accepting jobs, until the migration moves it onto the engine and lets them go.
    [[nodiscard]] CommandResult installNetworkVendorQueue(const QueueDefinition& queue, const QString& model,
                                                          const QueueList& queues);

signals:
    /// For the install tracker. Emitted on the installing thread. A network printer whose serial is unknown has its
    /// address in that place.
    void printerInstalled(const QString& serial, const QString& model, const QString& connectionType);

private:
    [[nodiscard]] std::optional<QString> localEngineURI(const QString& serial, const QString& transport);
    [[nodiscard]] bool installUSBDriverV1(const QueueDefinition& queue, const QString& model, bool isUpdate);
    [[nodiscard]] bool isCoveredAlready(const QueueList& queues, const QString& uri, const QString& model);
    void logRefusal(const QString& model, const QString& identity);

    const Runtime m_runtime;
    const Collaborators m_with;
};

}
