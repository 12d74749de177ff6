/// A certificate authority that is made on the spot, by the `openssl` tool, and one server certificate from it. Its
/// own key is gone when the constructor returns. Failures are thrown.
#pragma once

#include <QSslConfiguration>

namespace corvane::sim {

class Authority {
public:
    /// The server certificate is good for that IPv4 address.
    explicit Authority(const QString& address);

    /// The authority's own, in PEM.
    [[nodiscard]] const QByteArray& certificate() const { return m_certificate; }

    /// Where `certificate` goes for all programs of a test host to trust it.
    [[nodiscard]] const QString& systemStorePath() const { return m_systemStorePath; }

    /// Adds it to the authorities that Qt trusts by default in the calling process.
    void trustInThisProcess() const;

    [[nodiscard]] const QSslConfiguration& serverConfiguration() const { return m_server; }

private:
    QByteArray m_certificate;
    QString m_systemStorePath;
    QSslConfiguration m_server = QSslConfiguration::defaultConfiguration();
};

}
