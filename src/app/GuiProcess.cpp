#include "app/GuiProcess.h"

#include "app/ProcessContext.h"
#include "app/SettingsLinks.h"
#include "app/SingleInstance.h"
#include "app/Termination.h"
#include "app/TessaroApp.h"
#include "core/Compose.h"
#include "core/IOLog.h"
#include "link/Links.h"
#include "printer/BluetoothSelfTest.h"
#include "services/Console.h"
#include "services/MakerServices.h"
#include "ui/widgets/VelmoraTheme.h"
#include "ui/widgets/model/SystemServiceEdges.h"

#include <QApplication>

#include <algorithm>
#include <cstdlib>

namespace corvane {

namespace {

/// Without one Qt would abort, which looks like a crash.
bool hasDisplay() {
    return !std::ranges::all_of(std::array{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
                                qEnvironmentVariableIsEmpty);
}

void announceTranscript() {
    const QString path = IOLog::path();
    printLine("[IOLog] printer I/O log: " + path);
    printLine(compose("[IOLog]   tail -f \"{}\"", path));
}

}

void runGuiProcess(int& argc, char** argv) {
    if (!hasDisplay()) {
        printLine("Corvane has no display to show its window on.", stderr);
        Termination::exit(EXIT_FAILURE);
    }
    QApplication application(argc, argv);
    QApplication::setDesktopFileName("corvane");
    const QStringList arguments = QApplication::arguments().mid(1);
    ProcessContext context;

    // A diagnostic mode is run by the process that was asked for it.
    SingleInstance instance(context.runtime().paths);
    if (!BluetoothSelfTest::isRequested(arguments) && instance.handOver())
        Termination::exit(EXIT_SUCCESS);

    SettingsLinks settingsLinks;
    SystemServiceEdges system(context.runtime(), settingsLinks);
    ServiceSet serviceSet(context.runtime(), system.edges());
    const AppServices services = serviceSet.services();
    services.maker.crashReporter.install();
    announceTranscript();
    services.maker.crashReporter.triggerTestCrashIfFlagSet();

    VelmoraTheme::install(VelmoraTheme::systemScheme());
    TessaroApp app(services);
    instance.onReopen([&app] { bringForward(app.mainWindow); });
    app.launch(QApplication::applicationFilePath(), arguments);

    // Not `quit`, which a window may refuse.
    Termination::onRequest(&application, [] { QCoreApplication::exit(EXIT_SUCCESS); });
    const int status = QApplication::exec();

    // A printer whose query is cut off may hang until it is switched off and on.
    instance.stopAnswering();
    services.links.query.waitForOpenConnections(5s);
    Termination::exit(status);
}

}
