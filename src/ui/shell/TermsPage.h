/// The page that stands in the place of the main content until the terms of use are accepted. Make it after
/// `AppState::checkTerms` has finished, and remove it on `AppState::hasAcceptedTermsChanged`. It fills the room that
/// it is given. "Decline" calls `QCoreApplication::quit`.
#pragma once

#include <QWidget>

#include <memory>

namespace corvane {

class AppState;
class TermsModel;

class TermsPage : public QWidget {
public:
    explicit TermsPage(AppState& appState);

    [[nodiscard]] QSize sizeHint() const override { return {800, 450}; }

private:
    const std::shared_ptr<TermsModel> m_model;
};

}
