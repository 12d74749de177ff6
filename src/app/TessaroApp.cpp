/*
 * Brings the application up in stages: the window, Bluetooth, the agents and paused queues on a
 * worker, a requested diagnostic, and last the crash reports and the terms. The launch is a
 * coroutine, so the event loop keeps serving the window while a stage is awaited. The updater
 * stands outside this sequence and waits for the terms to be accepted.
 */
#include "app/TessaroApp.h"

#include "bluetooth/BluetoothServices.h"
#include "core/Compose.h"
#include "core/Logger.h"
#include "core/Version.h"
#include "core/Workers.h"
#include "installer/DriverInstaller.h"
#include "platform/SystemWords.h"
#include "printer/BluetoothSelfTest.h"
#include "queues/PausedQueues.h"
#include "services/AgentInstallers.h"
#include "services/MakerServices.h"

namespace corvane {

// The window is declared before m_services and so is built first, from the parameter. As the
// connection's context it also ends the connection when it goes, before `this` is gone.
TessaroApp::TessaroApp(AppServices services) : mainWindow(services), m_services(services) {
    QObject::connect(&services.maker.appState, &AppState::hasAcceptedTermsChanged, &mainWindow,
                     [this](bool hasAccepted) { startUpdaterOnce(hasAccepted); });
}

// Both parameters are taken by value: they live in the coroutine's frame, so the worker may use
// them by reference while the launch is suspended.
QCoro::Task<> TessaroApp::launch(QString executable, QStringList arguments) {
    mainWindow.show();
    startBluetooth();

    // The early return for a diagnostic run leaves only this step; the launch itself goes on.
    co_await onWorker([&] {
        BLEAgentInstaller::ensureInstalled(m_services.platform.agents, executable);
        PrintEngineAgentInstaller::ensureInstalled(m_services.platform.agents, executable);
        // A window that was killed during a firmware upload left them paused. A diagnostic run may have a window
        // beside it, whose upload is not over.
        if (BluetoothSelfTest::isRequested(arguments))
            return;
        const PausedQueues::Enabling restored =
            PausedQueues(m_services.runtime.paths).restoreLeftovers(m_services.installer.queues.cups.tools);
        if (!restored.enabled.isEmpty())
            m_services.installer.log("[Firmware] Restored queue(s) left paused by an interrupted upload: " +
                                     restored.enabled.join(", "));
        if (!restored.keptStopped.isEmpty())
            m_services.installer.log("[Firmware] " +
                                     compose(PausedQueues::keptStoppedNotice, restored.keptStopped.join(", ")));
    });
    m_services.installer.migrateV1QueuesIfNeeded(MigrationReason::launch); // Not awaited: it waits for the engine.

    BluetoothSelfTest selfTest(m_services.runtime, m_services.bluetooth, m_services.printerManager);
    co_await selfTest.runRequestedMode(arguments);

    Logger::info("App",
                 compose("Corvane {} launched on {}", applicationVersion(), m_services.platform.hardware.osVersion()));
    MakerServices& maker = m_services.maker;
    maker.heartbeat.sendIfNeeded();
    co_await maker.crashReporter.flushPendingCrashesOnLaunch();
    co_await maker.crashScanner.scanAndUpload();
    co_await maker.appState.checkTerms();
    mainWindow.finishCheckingTerms();
}

void TessaroApp::startBluetooth() const {
    BluetoothServices& bluetooth = m_services.bluetooth;
    bluetooth.transport.diagLog.exchange(DiagnosticHook::toStructuredLog("BLE"));
    bluetooth.pairer.diagLog.exchange(DiagnosticHook::toStructuredLog("BTPair"));
    bluetooth.permission.ensureAuthorized(5s);
    bluetooth.spool.start(BLEPrintSpool::Role::gui);
    bluetooth.spool.follow(m_services.platform.power);
}

// The flag is exchanged only once the terms are accepted. With the calls false, true, true, the
// first leaves it clear, the second sets it and starts the updater, and the third returns.
void TessaroApp::startUpdaterOnce(bool hasAcceptedTerms) {
    if (!hasAcceptedTerms || std::exchange(m_isUpdaterStarted, true))
        return;
    Logger::info("App", compose("Terms accepted; {} enabled.", SystemWords::here().updater));
    UpdateController& updates = m_services.maker.updateController;
    updates.updaterController();
    updates.reportSuccessfulInstallIfNeeded();
    updates.checkForAvailableUpdateAsync();
}

}
