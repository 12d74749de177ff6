#include "ui/settings/InformationTab.h"

#include "ui/settings/RefreshStrip.h"
#include "ui/settings/model/MoreSettingsModel.h"
#include "ui/widgets/Layout.h"

#include <QScrollArea>

namespace corvane {

InformationTab::InformationTab(std::shared_ptr<MoreSettingsModel> model) : m_model(std::move(model)) {
    auto* page = column({new RefreshStrip(m_model->configuration, m_model->target.services.runtime.clock)},
                        {.spacing = 10, .margins = {16, 12, 16, 16}});
    for (const InfoSection& section : infoSections(*m_model)) {
        auto* lines = column({makeSectionHeader(section, m_model->edits)}, {.spacing = 3});
        for (const InfoRow& info : section.rows)
            lines->addWidget(m_rows.emplace_back(makeInfoRow(info, *m_model)).widget);
        page->addWidget(divider());
        page->addLayout(lines);
    }
    page->addStretch();
    setLayout(column({scrolling(page)}));

    connect(m_model->configuration.get(), &ViewModel::changed, this, &InformationTab::display);
    connect(m_model->edits.get(), &ViewModel::changed, this, &InformationTab::display);
    observe(*m_model, this, [this] { display(); });
}

void InformationTab::display() {
    auto view = m_rows.begin();
    for (const InfoSection& section : infoSections(*m_model)) {
        for (const InfoRow& info : section.rows) {
            view->display(info);
            view->widget->setVisible(info.isShown);
            ++view;
        }
    }
}

}
