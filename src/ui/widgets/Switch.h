/// An on/off control whose change takes effect at once, with its title beside it.
#pragma once

#include "ui/widgets/VelmoraTheme.h"

#include <QAbstractButton>

#include <functional>

namespace corvane {

class Switch : public QAbstractButton {
public:
    /// Where the title begins, for a caption beneath it.
    static constexpr int titleIndent = 46;

    /// `onSwitched` hears of the user's changes only, not of `setChecked`.
    Switch(const QString& title, std::function<void(bool isOn)> onSwitched, TextStyle style = Type::body);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}
