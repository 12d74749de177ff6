/// A network whose services the test sets. Set it up on the main thread; the product may ask from any.
#pragma once

#include "platform/Bonjour.h"

#include <QPointer>

#include <mutex>

namespace corvane::test {

class FakeBonjour final : public Bonjour {
public:
    /// What is advertised on the network from now on. Running watches hear of it before this returns.
    void setServices(const QList<BonjourService>& services);

    /// Browsing and resolving give this error from now on, and running watches report it.
    void fail(const QString& reason);

    /// The name that the system answers to for this computer from now on.
    void setHostName(const QString& name);

    /// What the product advertises now, and how often it has said so.
    [[nodiscard]] QList<BonjourAdvertisement> advertised() const;
    [[nodiscard]] int advertiseCount() const;

    [[nodiscard]] QStringList resolvedNames() const;
    [[nodiscard]] int watchCount() const;

    void advertise(const QList<BonjourAdvertisement>& advertisements) override;
    BrowseResult browse(const QString& type, Duration duration) override;
    ResolveResult resolve(const QString& name, const QString& type, Duration timeout) override;
    std::unique_ptr<BonjourWatch> watch(const QString& type) override;
    QString hostName() override;

private:
    mutable std::mutex m_mutex;
    QList<BonjourService> m_services;
    QString m_error;
    QString m_hostName;
    QList<BonjourAdvertisement> m_advertised;
    int m_advertiseCount = 0;
    QStringList m_resolvedNames;
    QList<QPointer<BonjourWatch>> m_watches;
};

}
