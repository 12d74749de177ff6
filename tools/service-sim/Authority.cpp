#include "service-sim/Authority.h"

#include <QProcess>
#include <QSslKey>
#include <QTemporaryDir>
#include <QUuid>

#include <stdexcept>

namespace corvane::sim {

namespace {

QByteArray openssl(const QTemporaryDir& folder, const QString& arguments) {
    QProcess tool;
    tool.setWorkingDirectory(folder.path());
    tool.start("openssl", arguments.split(u' '));
    if (!tool.waitForFinished(60'000) || tool.exitCode() != 0)
        throw std::runtime_error("openssl failed: " + tool.readAllStandardError().toStdString());
    return tool.readAllStandardOutput();
}

}

Authority::Authority(const QString& address) {
    const QTemporaryDir folder;
    const QString newCertificate = "req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -noenc -days 30 ";
    const QString name = "service-sim-" + QUuid::createUuid().toString(QUuid::Id128);
    openssl(folder, newCertificate + "-keyout ca.key -out ca.pem -subj /CN=" + name);
    const QByteArray server =
        openssl(folder, newCertificate + "-CA ca.pem -CAkey ca.key -keyout - -subj /CN=service-sim " +
                            "-addext basicConstraints=CA:FALSE -addext subjectAltName=IP:" + address);

    const QByteArray described = openssl(folder, "x509 -in ca.pem -subject_hash");
    const qsizetype hashEnd = described.indexOf('\n');
    m_systemStorePath = "/etc/ssl/certs/" + QString::fromLatin1(described.first(hashEnd)) + ".0";
    m_certificate = described.sliced(hashEnd + 1);

    m_server.setLocalCertificate(QSslCertificate(server));
    m_server.setPrivateKey(QSslKey(server, QSsl::Ec));
    m_server.setPeerVerifyMode(QSslSocket::VerifyNone);
}

void Authority::trustInThisProcess() const {
    QSslConfiguration defaults = QSslConfiguration::defaultConfiguration();
    defaults.addCaCertificate(QSslCertificate(m_certificate));
    QSslConfiguration::setDefaultConfiguration(defaults);
}

}
