/*
 * Keeps one alert and its open state; `choose`, `dismiss` and `withdraw` all end in `close`, which
 * settles the state before an action runs, so that the action may show another alert.
 */
#include "ui/widgets/model/AlertModel.h"

#include <algorithm>

namespace corvane {

void AlertModel::show(Alert alert) {
    m_alert = std::move(alert);
    m_isOpen = true;
    emit changed();
}

bool AlertModel::choose(const QString& buttonTitle) {
    const auto button = std::ranges::find(m_alert.buttons, buttonTitle, &AlertButton::title);
    if (!m_isOpen || button == m_alert.buttons.end())
        return false;
    close(button->action);
    return true;
}

void AlertModel::dismiss() {
    if (!m_isOpen)
        return;
    const auto button = std::ranges::find_if(m_alert.buttons, [this](const AlertButton& candidate) {
        // A lone OK button is chosen whatever its role; of two buttons without a cancel role,
        // neither is.
        return candidate.role == AlertButton::Role::cancel || m_alert.buttons.size() == 1;
    });
    close(button == m_alert.buttons.end() ? nullptr : button->action);
}

void AlertModel::withdraw() {
    if (m_isOpen)
        close(nullptr);
}

// Taken by value, since clearing the buttons destroys the original.
void AlertModel::close(std::function<void()> action) {
    // An action may hold the very model that owns this alert.
    m_alert.buttons.clear();
    m_isOpen = false;
    emit changed();
    if (action)
        action();
}

}
