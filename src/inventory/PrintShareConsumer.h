/// Turns the printers that other computers share into CUPS queues on this one, and keeps `shares-seen.json`. It
/// browses all the time and acts in passes, which the status refresh asks for. One for the windowed application; main
/// thread.
#pragma once

#include "core/Runtime.h"
#include "inventory/SharePass.h"
#include "platform/Bonjour.h"
#include "platform/Platform.h"

#include <QCoroTask>
#include <QMap>

#include <memory>
#include <optional>

namespace corvane {

class PrintShareConsumer {
public:
    PrintShareConsumer(Runtime runtime, Platform platform, Links& links, QueueServices& queues);
    Q_DISABLE_COPY_MOVE(PrintShareConsumer)

    /// Starts the browse if need be and makes a pass, unless one began in the last 30 s or is still under way. Ends
    /// with the pass, which includes the fast rebuild that it requests of `QueueServices::listRebuild` after a change.
    QCoro::Task<> tickIfDue();

private:
    void start();
    void noteAdvertised();
    QCoro::Task<> tick();

    Runtime m_runtime;
    Bonjour& m_bonjour;
    QueueServices& m_queues;
    SharePass m_pass;
    QMap<QString, ShareRecord> m_records;   // By instance name.
    QMap<QString, SteadyTime> m_failedAdds; // By share key.
    std::optional<SteadyTime> m_lastTick;
    bool m_isRunning = false;
    std::unique_ptr<BonjourWatch> m_browser;
};

}
