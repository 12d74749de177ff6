/// The window "Corvane". It waits for start-up to check the terms, and then shows either them or the main content.
/// It owns the floating panels and the Live Diagnostics window.
#pragma once

#include "ui/support/ConsentPresenter.h"
#include "ui/widgets/FloatingPanelController.h"
#include "ui/widgets/model/AppServices.h"

#include <QWidget>

#include <memory>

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
    ConsentPresenter m_consent;
    std::unique_ptr<QWidget> m_liveDiagnostics; // Not a child, or a question from support would block its Stop Sharing.
};

}
