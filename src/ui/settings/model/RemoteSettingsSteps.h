/// The steps that support can take on the Settings tab of an open settings window, as one table.
#pragma once

#include <memory>

namespace corvane {

class MoreSettingsModel;
struct RemoteStep;

/// A step that is not known is passed over.
void handleRemoteSettingsAction(const std::shared_ptr<MoreSettingsModel>& window, const RemoteStep& step);

}
