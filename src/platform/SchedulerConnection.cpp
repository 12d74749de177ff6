/*
 * Opens a connection to the scheduler that the CUPS settings name, with one timeout for connecting
 * and for each later wait.
 */
#include "platform/SchedulerConnection.h"

namespace corvane {

SchedulerConnection connectToScheduler(Duration timeout) {
    constexpr int blocking = 1;
    SchedulerConnection connection(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), blocking,
                                                static_cast<int>(wholeMilliseconds(timeout)), nullptr),
                                   &httpClose);
    // In seconds here, but in milliseconds for the connecting above.
    if (connection)
        httpSetTimeout(connection.get(), toSeconds(timeout), nullptr, nullptr);
    return connection;
}

}
