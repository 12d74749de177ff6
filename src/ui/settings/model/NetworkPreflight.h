/// The checks before a settings window opens the network set-up sheet, which can only work through the USB cable and on
/// an interface that the printer has.
#pragma once

#include "ui/settings/model/MoreSettingsModel.h"

namespace corvane::NetworkPreflight {

/// Whether a stored address is more than a placeholder: printers report zeros for an interface that they lack.
[[nodiscard]] bool isRealMacAddress(const QString& text);

/// Ends with either the sheet or the pre-flight alert open.
QCoro::Task<> preflightAndOpenSetup(std::shared_ptr<MoreSettingsModel> window, MoreSettingsModel::Interface interface);

}
