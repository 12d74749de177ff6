/// The window "Corvane". It waits for start-up to check the terms, and then shows either them or the main content.
/// It owns the floating panels.
#pragma once

#include "ui/widgets/FloatingPanelController.h"
#include "ui/widgets/model/AppServices.h"

#include <QWidget>

namespace corvane {

class MainWindow : public QWidget {
public:
    explicit MainWindow(AppServices services);

    void finishCheckingTerms();

    [[nodiscard]] FloatingPanelController& panels() { return m_panels; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showRoot(QWidget* root);
    void followTerms();
    void openLiveDiagnostics();

    const AppServices m_services;
    FloatingPanelController m_panels{this};
};

}
