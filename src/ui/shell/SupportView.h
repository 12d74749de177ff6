/// The Support page: two short guides, the ways to reach the maker, and links to its pages.
#pragma once

#include "ui/shell/model/SupportContent.h"
#include "ui/widgets/model/AlertModel.h"

#include <QWidget>

#include <functional>

class QAbstractButton;

namespace corvane {

class SupportView : public QWidget {
public:
    SupportView(const Configuration& configuration, std::function<void()> openLiveDiagnostics);

protected:
    void showEvent(QShowEvent* event) override;

private:
    [[nodiscard]] QWidget* guide(const QString& symbol, const QString& title,
                                 const QList<SupportContent::Topic>& topics);
    [[nodiscard]] QLayout* contactSection(const Configuration& configuration);
    void perform(const SupportContent::Contact& contact);

    const std::function<void()> m_openLiveDiagnostics;
    AlertModel m_alerts;
    QList<QAbstractButton*> m_guideHeaders;
};

}
