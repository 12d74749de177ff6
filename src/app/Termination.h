/// How a process ends.
#pragma once

#include <QObject>

#include <functional>

namespace corvane::Termination {

/// Calls `action` on the main thread when SIGTERM, SIGINT or SIGHUP arrives, for as long as `context` lives.
void onRequest(QObject* context, std::function<void()> action);

/// Writes out the logs and ends the process without running destructors: a worker may still be waiting for a printer,
/// and holds references to the services.
[[noreturn]] void exit(int status);

}
