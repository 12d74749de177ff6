/// `corvane --ble-agent`: the headless process that prints Bluetooth jobs while the windowed application is closed.
#pragma once

namespace corvane {

/// Serves the spool until the process is told to end.
[[noreturn]] void runAgentProcess(int& argc, char** argv);

}
