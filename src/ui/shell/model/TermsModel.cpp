#include "ui/shell/model/TermsModel.h"

#include "core/Compose.h"
#include "services/AppState.h"

namespace corvane {

QCoro::Task<> TermsModel::load() {
    const auto self = keepAlive();
    const auto& known = m_appState.agreementHTML();
    Outcome page = Outcome::success(known.value_or(QString()));
    if (!known)
        page = co_await m_appState.fetchLegacyAgreement();
    if (page.ok && page.text.trimmed().isEmpty())
        page = Outcome::failure("The page is empty");

    if (page.ok)
        change(m_html, page.text);
    else
        change(m_problem, compose("The agreement could not be loaded ({}). Check your internet connection, then open "
                                  "Corvane again.",
                                  page.text));
}

QUrl TermsModel::privacyURL() const {
    return m_appState.webSiteURL("/privacy");
}

std::optional<QUrl> TermsModel::targetOf(const QUrl& link) const {
    const QUrl target = m_appState.webSiteURL(AppState::legacyAgreementPath).resolved(link);
    return QStringList{"https", "http", "mailto"}.contains(target.scheme()) ? std::optional(target) : std::nullopt;
}

QCoro::Task<> TermsModel::accept() {
    const auto self = keepAlive();
    if (!canAccept())
        co_return;
    change(m_problem, QString());
    if (const Outcome acceptance = co_await m_appState.acceptTerms(); !acceptance.ok)
        change(m_problem, compose("Your acceptance could not be sent ({}). Please try again.", acceptance.text));
}

}
