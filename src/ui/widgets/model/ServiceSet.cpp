/*
 * Builds the services in the order in which the header declares the members, since later ones are
 * given references to earlier ones. Reordering the declarations could hand a constructor a service
 * that does not exist yet. `services` then bundles references to the same members.
 */
#include "ui/widgets/model/ServiceSet.h"

namespace corvane {

ServiceSet::ServiceSet(Runtime runtime, ServiceEdges edges)
    : m_runtime(runtime),
      m_edges(edges),
      m_bluetooth(runtime, edges.bluetooth),
      m_lookupTable(runtime),
      m_labelSizes(runtime),
      m_shareSettings(runtime.paths),
      m_queues(runtime, edges.platform, edges.links, m_lookupTable),
      m_printerManager(runtime, edges.links, m_bluetooth, m_lookupTable, m_queues.state),
      m_installer(runtime, {edges.platform, edges.links, edges.probeSocket, m_bluetooth, m_lookupTable, m_queues,
                            m_printerManager}),
      m_maker(runtime, edges.platform),
      m_liveDiagnostics(
          {runtime, m_maker.web, edges.platform.hardware, m_installer, m_printerManager, m_remoteBus, m_mirrors}) {
    // With the installer as context, the report runs in the installer's thread, queued if the
    // signal comes from another, and the connection ends with the installer.
    QObject::connect(&m_installer, &DriverInstaller::printerInstalled, &m_installer,
                     [this](const QString& serial, const QString& model, const QString& connectionType) {
                         m_maker.tracker.reportPrinterInstall(serial, model, connectionType);
                     });
}

AppServices ServiceSet::services() {
    // Runtime and platform are copied, the rest refer to members or edges. `m_queues` is left out:
    // the installer and printer manager received it at construction.
    return {.runtime = m_runtime,
            .platform = m_edges.platform,
            .links = m_edges.links,
            .bluetooth = m_bluetooth,
            .systemSettings = m_edges.systemSettings,
            .lookupTable = m_lookupTable,
            .labelSizes = m_labelSizes,
            .shareSettings = m_shareSettings,
            .installer = m_installer,
            .printerManager = m_printerManager,
            .infoRefreshMemo = m_infoRefreshMemo,
            .remoteBus = m_remoteBus,
            .mirrors = m_mirrors,
            .maker = m_maker,
            .liveDiagnostics = m_liveDiagnostics};
}

}
