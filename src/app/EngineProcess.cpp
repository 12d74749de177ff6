#include "app/EngineProcess.h"

#include "app/ProcessContext.h"
#include "app/Termination.h"
#include "discovery/ProbeSocket.h"
#include "engine/EngineLog.h"
#include "engine/PrintEngineServer.h"
#include "link/Links.h"
#include "platform/Platform.h"

#include <QCoreApplication>

#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace corvane {

namespace {

constexpr Duration trimPeriod = 5s;

/// Above the grey page of a 4 × 6 in label at 300 dpi, which is then reused from one page to the next.
constexpr int largeBlockBytes = 4 * 1024 * 1024;

/// glibc raises its thresholds each time a large block is freed, and then keeps a few megabytes at the top of every
/// render thread's arena for good. With a fixed threshold, it gives back what a job leaves there as soon as it is free.
void fixAllocatorThresholds() {
#ifdef __GLIBC__
    ::mallopt(M_MMAP_THRESHOLD, largeBlockBytes);
#endif
}

/// The allocator keeps what a large job once needed, and the engine runs all day.
void returnFreeMemory() {
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

/// The server outlives the event loop that this ends.
QCoro::Task<> finishAndQuit(PrintEngineServer* server) {
    co_await server->finish();
    QCoreApplication::quit();
}

}

void runEngineProcess(int& argc, char** argv) {
    fixAllocatorThresholds();
    QCoreApplication application(argc, argv);
    ProcessContext context;
    SystemPlatform platform(context.runtime());
    SystemLinks links(context.runtime());
    SystemProbeSocket probeSocket(context.runtime().clock);
    PrintEngineServer server(context.runtime(), platform.facilities(), links, probeSocket);

    if (const Outcome started = server.start(); !started.ok) {
        Logger::error(EngineLog::module, "Could not start: " + started.text);
        Termination::exit(EXIT_FAILURE);
    }
    Timer trimming(context.runtime().clock);
    trimming.startRepeating(trimPeriod, trimPeriod, returnFreeMemory);
    Termination::onRequest(&application, [&] { finishAndQuit(&server); });
    Termination::exit(QCoreApplication::exec());
}

}
