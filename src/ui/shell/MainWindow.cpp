#include "ui/shell/MainWindow.h"

#include "services/MakerServices.h"
#include "support/RemoteTroubleshootingState.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/TermsPage.h"
#include "ui/support/RemoteTroubleshootingSheet.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/SheetPlacement.h"
#include "ui/widgets/Spinner.h"

#include <QCloseEvent>

namespace corvane {

MainWindow::MainWindow(AppServices services) : m_services(services), m_consent(services.liveDiagnostics.consent, this) {
    setWindowTitle("Corvane");
    resize(1080, 680);
    setLayout(column({}));
    showRoot(group(column({stretch,
                           {new Spinner(32), Qt::AlignHCenter},
                           (new Label("Checking Terms...", Type::body, Tone::secondary))->centered(),
                           stretch},
                          {.spacing = 12})));
}

void MainWindow::finishCheckingTerms() {
    connect(&m_services.maker.appState, &AppState::hasAcceptedTermsChanged, this, &MainWindow::followTerms);
    followTerms();
}

void MainWindow::followTerms() {
    AppState& appState = m_services.maker.appState;
    if (appState.hasAcceptedTerms())
        showRoot(new ContentView(m_services, m_panels, [this] { openLiveDiagnostics(); }));
    else
        showRoot(new TermsPage(appState));
}

void MainWindow::showRoot(QWidget* root) {
    clearLayout(layout());
    layout()->addWidget(root);
}

void MainWindow::openLiveDiagnostics() {
    if (!m_liveDiagnostics)
        m_liveDiagnostics = std::make_unique<RemoteTroubleshootingSheet>(m_services.liveDiagnostics);
    // A window of its own, so that support can go on while this one is closed; it opens over this one as a sheet.
    if (!m_liveDiagnostics->isVisible())
        placeSheet(*m_liveDiagnostics, this);
    bringForward(*m_liveDiagnostics);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing this window ends the application, and half a firmware image can ruin a printer.
    if (QWidget* busy = m_panels.busyPanel()) {
        bringForward(*busy);
        event->ignore();
    }
}

}
