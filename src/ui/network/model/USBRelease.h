/// Makes CUPS let go of a printer's USB interface, by ending the backend that serves this one printer. No queue is
/// stopped or changed, so there is nothing to restore afterwards.
#pragma once

#include "ui/network/model/SetupContext.h"
#include "ui/network/model/SetupLog.h"

namespace corvane::USBRelease {

/// Before a flow of the Connection Setup tab. Gives an account of what it did, a line for each step.
QCoro::Task<QStringList> killUSBQueues(SetupContext context);

/// Before an exchange of an address tab. It passes over a printer that has no USB queue in the registry.
QCoro::Task<> releaseUSBBackend(SetupContext context, SetupLog log);

}
