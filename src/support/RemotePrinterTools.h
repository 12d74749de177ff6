/// The actions of support that need no window: they go straight to a printer or its queue. Main thread only.
#pragma once

#include "support/RemoteActions.h"
#include "support/SupportServices.h"

#include <QCoroTask>

namespace corvane::RemotePrinterTools {

QCoro::Task<> runDirectCommand(SupportServices services, RemoteRequest request, QString label, QString command);
QCoro::Task<> runRestart(SupportServices services, RemoteRequest request);
/// Leaves the remaining printers alone once the session has ended.
QCoro::Task<> runRestartAll(SupportServices services, RemoteRequest request);
QCoro::Task<> runDelete(SupportServices services, RemoteRequest request);

}
