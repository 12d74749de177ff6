/// Knows whether this computer has accepted the current terms of use, and records an acceptance. The terms and the
/// record are the driver web service's; without one they are a bundled notice and a user default. Main thread only.
#pragma once

#include "core/Outcome.h"
#include "services/WebClient.h"

#include <QObject>

namespace corvane {

class HardwareUtils;

class AppState : public QObject {
    Q_OBJECT

public:
    /// The user default that holds the version of the service's terms that was last accepted here.
    static constexpr char acceptedVersionKey[] = "VelmoraLastAcceptedTermsVersion";
    static constexpr char legacyAgreementPath[] = "/app/driver/drv_app_agreement.html";

    AppState(Runtime runtime, const WebClient& web, const HardwareUtils& hardware);

    [[nodiscard]] bool hasAcceptedTerms() const { return m_hasAcceptedTerms; }

    /// What the service has on record for this computer: a version, or "None".
    [[nodiscard]] const std::optional<QString>& userTermsVersion() const { return m_userTermsVersion; }

    /// The text to show once `checkTerms` has finished. Without one, `fetchLegacyAgreement` is the last resort.
    [[nodiscard]] const std::optional<QString>& agreementHTML() const { return m_agreementHTML; }

    /// A page of the maker's web site.
    [[nodiscard]] QUrl webSiteURL(const QString& path) const;

    /// Decides `hasAcceptedTerms`, at start-up. Any failure leaves it false.
    QCoro::Task<> checkTerms();

    /// A failure's text is the reason, for the user.
    QCoro::Task<Outcome> acceptTerms();

    /// The agreement page of the maker's web site, or the reason why it cannot be had.
    QCoro::Task<Outcome> fetchLegacyAgreement() const;

signals:
    void hasAcceptedTermsChanged(bool hasAccepted);

private:
    struct Agreement {
        QString html;
        QString version;
    };

    QCoro::Task<WebReply> get(QString path) const;
    QCoro::Task<Outcome> fetchAppData();
    QCoro::Task<> fetchAgreement();
    QCoro::Task<std::optional<Agreement>> fetchAgreementFromServer() const;
    QCoro::Task<bool> isAcceptedAtService();
    QCoro::Task<Outcome> sendAcceptance();
    QCoro::Task<> remember(QString key, QString value) const;
    void setAccepted(bool hasAccepted);

    const Runtime m_runtime;
    const WebClient& m_web;
    const QString m_hwid;

    bool m_hasAcceptedTerms = false;
    std::optional<QString> m_userTermsVersion;
    std::optional<QString> m_agreementHTML;
    std::optional<QString> m_agreementVersion;
    std::optional<QString> m_appTermsVersion;
};

}
