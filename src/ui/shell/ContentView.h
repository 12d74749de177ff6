/// What the main window shows once the terms are accepted: header, update banner, tabs, page and status bar.
#pragma once

#include "ui/widgets/model/AppServices.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QStackedLayout;

namespace corvane {

class ContentModel;
class FloatingPanelController;
class PrinterToolView;

class ContentView : public QWidget {
    Q_OBJECT

public:
    ContentView(AppServices services, FloatingPanelController& panels, std::function<void()> openLiveDiagnostics);

    [[nodiscard]] ContentModel& model() { return *m_model; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showPage(AppServices services, QStackedLayout* pages);

    const std::shared_ptr<ContentModel> m_model;
    QPointer<PrinterToolView> m_toolPage; // Only while it is the page shown.
};

}
