/// `corvane --print-engine`: the headless process through which every queue prints.
#pragma once

namespace corvane {

/// Serves until the process is told to end. Status 1 when the engine cannot start.
[[noreturn]] void runEngineProcess(int& argc, char** argv);

}
