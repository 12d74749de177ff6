/// Restarts every installed printer, and tells the installer log how it went. Main thread only.
#pragma once

#include "ui/widgets/model/AppServices.h"

#include <QCoroTask>

namespace corvane {

QCoro::Task<> restartAllPrinters(AppServices services);

}
