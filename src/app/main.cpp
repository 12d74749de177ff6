/*
 * Decides what this process becomes and hands over to it. The supervisor is recognised first and
 * runs without the setup that the other kinds share.
 */
#include "app/AgentProcess.h"
#include "app/EngineProcess.h"
#include "app/GuiProcess.h"
#include "app/ProcessKind.h"
#include "core/Paths.h"
#include "core/Version.h"
#include "platform/linux/AgentSupervisor.h"

#include <QCoreApplication>

#include <csignal>

using namespace corvane;

int main(int argc, char** argv) {
    // Writing to a pipe or socket whose reader has gone then returns an error instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
    if (argc == 3 && qstrcmp(argv[1], AgentSupervisor::argument) == 0)
        return AgentSupervisor::run(QString::fromLocal8Bit(argv[2]));

    QCoreApplication::setApplicationName("Corvane");
    QCoreApplication::setApplicationVersion(applicationVersion());

    // The cases without a return cannot fall through, since their functions are [[noreturn]].
    switch (processKind(QStringList(argv + 1, argv + argc), TestEnvironment::isRunningTests())) {
    case ProcessKind::printEngine: runEngineProcess(argc, argv);
    case ProcessKind::bluetoothAgent: runAgentProcess(argc, argv);
    case ProcessKind::testHost: return QCoreApplication(argc, argv).exec();
    case ProcessKind::gui: runGuiProcess(argc, argv);
    }
}
