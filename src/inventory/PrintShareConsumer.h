/// Turns the printers that other computers share into CUPS queues on this one, and keeps `shares-seen.json`. It
/// browses all the time and acts in passes, which the status refresh asks for. One for the windowed application; main
/// thread.
#pragma once

#include "core/Runtime.h"
#include "platform/Platform.h"

#include <QCoroTask>

#include <memory>

namespace corvane {

class Links;
struct QueueServices;

class PrintShareConsumer {
public:
    PrintShareConsumer(Runtime runtime, Platform platform, Links& links, QueueServices& queues);
    ~PrintShareConsumer();

    /// Starts the browse if need be and makes a pass, unless one began in the last 30 s or is still under way. Ends
    /// with the pass, which includes the fast rebuild that it requests of `QueueServices::listRebuild` after a change.
    QCoro::Task<> tickIfDue();
};

}
