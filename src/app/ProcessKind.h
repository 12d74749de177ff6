/// The kinds of process that the one executable runs as.
#pragma once

#include <QStringList>

namespace corvane {

enum class ProcessKind { printEngine, bluetoothAgent, testHost, gui };

/// The first kind, in the order above, that the arguments or the environment ask for.
[[nodiscard]] ProcessKind processKind(const QStringList& arguments, bool isRunningTests);

}
