/// The one-button Ethernet set-up: switches a printer on USB to DHCP and restarts it. It makes no queue, as the
/// printer has no address until the user has plugged in the network cable.
#pragma once

#include "core/Outcome.h"
#include "ui/network/model/SetupContext.h"

namespace corvane::EthernetAutoSetup {

QCoro::Task<Outcome> run(SetupContext context, ProgressHandler progress);

}
