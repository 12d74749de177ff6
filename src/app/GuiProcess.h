/// `corvane` without an argument that asks for another kind of process: the windowed application.
#pragma once

namespace corvane {

/// Runs until its last window closes or the process is told to end.
[[noreturn]] void runGuiProcess(int& argc, char** argv);

}
