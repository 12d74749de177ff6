/// The tab that tells whether the printer answers at an address.
#pragma once

#include <QWidget>

#include <memory>

namespace corvane {

class PingTabModel;

class PingTab : public QWidget {
public:
    explicit PingTab(std::shared_ptr<PingTabModel> model);

private:
    [[nodiscard]] QLayout* makeAddressRow();
    [[nodiscard]] QLayout* makeTranscriptHeader();
    [[nodiscard]] QWidget* makeTranscript();

    const std::shared_ptr<PingTabModel> m_model;
};

}
