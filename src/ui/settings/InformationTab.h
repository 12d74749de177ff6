/// The Settings tab: all that is known about one printer, in one scrolling column. It sends nothing by itself.
#pragma once

#include "ui/settings/InfoRowViews.h"

#include <vector>

namespace corvane {

class InformationTab : public QWidget {
public:
    explicit InformationTab(std::shared_ptr<MoreSettingsModel> model);

private:
    void display();

    const std::shared_ptr<MoreSettingsModel> m_model;
    std::vector<InfoRowView> m_rows; // Of all sections, in order.
};

}
