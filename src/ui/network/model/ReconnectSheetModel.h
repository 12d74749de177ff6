/// The network set-up sheet: its tabs, and its side of remote support. Each tab has a model of its own; those of the
/// address and ping tabs are made anew whenever their tab is selected.
#pragma once

#include "core/PrinterRecords.h"
#include "ui/widgets/model/AppServices.h"
#include "ui/widgets/model/ViewModel.h"

namespace corvane {

enum class SetupOccasion {
    firstTime, // From the list of printers that need setting up.
    again,     // From the settings of an installed printer.
};

class ReconnectSheetModel;

}
