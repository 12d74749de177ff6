/// The terms page: which text it shows, whether that has been read to its end, and what went wrong.
#pragma once

#include "ui/widgets/model/ViewModel.h"

#include <QCoroTask>
#include <QUrl>

#include <optional>

namespace corvane {

class AppState;

class TermsModel : public ViewModel {
public:
    explicit TermsModel(AppState& appState) : m_appState(appState) {}

    /// Takes the text that the check of the terms left, or else fetches the web site's page.
    QCoro::Task<> load();

    /// Only ever the agreement: never an error page, whose end is as easily reached.
    [[nodiscard]] const std::optional<QString>& html() const { return m_html; }
    [[nodiscard]] bool isLoading() const { return !m_html && m_problem.isEmpty(); }
    [[nodiscard]] const QString& problem() const { return m_problem; }
    [[nodiscard]] bool canAccept() const { return m_hasScrolledToBottom; }
    /// Empty while no web site is configured.
    [[nodiscard]] QUrl privacyURL() const;

    /// What to open for a link in the agreement; nothing for one that leads to neither a web page nor an e-mail.
    [[nodiscard]] std::optional<QUrl> targetOf(const QUrl& link) const;

    void scrolledToBottom() { change(m_hasScrolledToBottom, m_html.has_value()); }
    QCoro::Task<> accept();

private:
    AppState& m_appState;
    std::optional<QString> m_html;
    QString m_problem;
    bool m_hasScrolledToBottom = false;
};

}
