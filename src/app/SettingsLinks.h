/// Opens the desktop's Bluetooth settings for the windows, which name a page of the Mac's settings: a Linux desktop has
/// no page for an application's Bluetooth permission, and its Bluetooth panel is where the user can help. The
/// application's one instance is made with its services. Main thread only.
#pragma once

#include "ui/widgets/model/SystemSettings.h"

namespace corvane {

class SettingsLinks final : public SystemSettings {
public:
    [[nodiscard]] Opening open(const QUrl& page) override;
};

}
