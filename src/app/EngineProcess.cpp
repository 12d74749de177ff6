#include "app/EngineProcess.h"

#include "app/ProcessContext.h"
#include "app/Termination.h"
#include "engine/EngineLog.h"
#include "engine/PrintEngineServer.h"
#include "link/Links.h"
#include "platform/Platform.h"

#include <QCoreApplication>

#include <cstdlib>

namespace corvane {

namespace {

QCoro::Task<> finishAndQuit(PrintEngineServer& server) {
    co_await server.finish();
    QCoreApplication::quit();
}

}

void runEngineProcess(int& argc, char** argv) {
    QCoreApplication application(argc, argv);
    ProcessContext context;
    SystemPlatform platform(context.runtime());
    SystemLinks links(context.runtime());
    PrintEngineServer server(context.runtime(), platform.facilities(), links);

    if (const Outcome started = server.start(); !started.ok) {
        Logger::error(EngineLog::module, "Could not start: " + started.text);
        Termination::exit(EXIT_FAILURE);
    }
    Termination::onRequest(&application, [&] { finishAndQuit(server); });
    Termination::exit(QCoreApplication::exec());
}

}
