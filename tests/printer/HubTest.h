/// The real command hub over fake CUPS, links and Bluetooth.
#pragma once

#include "bluetooth/fakes/OfflineBluetooth.h"
#include "printer/PrinterManager.h"
#include "queues/fakes/QueuesTest.h"

namespace corvane::test {

class HubTest : public QueuesTest {
protected:
    static constexpr char classicMAC[] = "00:77:31:0B:00:01";
    static constexpr char bleMAC[] = "DC:0D:30:0B:00:01";

    OfflineBluetooth bluetooth{runtime()};
    PrinterManager hub{runtime(), links, bluetooth.services, registry, queues.state};
};

}
