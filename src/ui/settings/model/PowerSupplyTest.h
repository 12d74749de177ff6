/// The power-supply test: a sheet that explains it, and a label so dark that a weak adapter cannot finish it.
#pragma once

#include "ui/settings/model/CommandRouting.h"

namespace corvane {

class PowerSupplyTest : public ViewModel {
public:
    PowerSupplyTest(std::shared_ptr<MoreSettingsModel> window, std::shared_ptr<CommandRouting> routing)
        : m_window(std::move(window)), m_routing(std::move(routing)) {}

    [[nodiscard]] bool isShown() const { return m_isShown; }
    void setShown(bool isShown) { change(m_isShown, isShown); }

    /// Closes the sheet; the outcome goes to the window's result alert.
    void runPowerSupplyTest();

private:
    const std::shared_ptr<MoreSettingsModel> m_window;
    const std::shared_ptr<CommandRouting> m_routing;
    bool m_isShown = false;
};

}
