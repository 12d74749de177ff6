/// The setup page's warnings, each with the control that helps. Hidden while there is nothing to warn of.
#pragma once

#include "ui/shell/model/BannerTexts.h"
#include "ui/widgets/Card.h"

#include <functional>

namespace corvane {

class SetupPageModel;

class SetupBanners : public QWidget {
public:
    SetupBanners(SetupPageModel& model, QWidget* parent);

private:
    struct Warning {
        BannerText text;
        CardLook look;
        std::function<QLayout*()> makeControls;
    };

    [[nodiscard]] QList<Warning> warnings() const;
    void refresh();

    SetupPageModel& m_model;
    QList<BannerText> m_shown;
};

}
