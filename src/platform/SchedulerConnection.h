/// A blocking connection to the print scheduler that the system's settings name, for the questions that only it
/// answers: its queues' PPDs and its jobs. Opened on a worker, for one question.
#pragma once

#include "core/Time.h"

#include <memory>

#include <cups/cups.h>

namespace corvane {

using SchedulerConnection = std::unique_ptr<http_t, decltype(&httpClose)>;

/// None when the scheduler does not take the connection within `timeout`, which then bounds each wait for an answer
/// too.
[[nodiscard]] SchedulerConnection connectToScheduler(Duration timeout);

}
