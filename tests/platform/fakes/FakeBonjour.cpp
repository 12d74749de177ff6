/*
 * Answers Bonjour requests from a list of services and an error text that the test sets. Browsing
 * and resolving return at once from that state, ignoring type and duration, while running watches
 * are told of each change directly. The watches belong to their callers; only guarded pointers are
 * kept here, which turn null when a watch is destroyed.
 */
#include "platform/fakes/FakeBonjour.h"

#include <algorithm>

namespace corvane::test {

void FakeBonjour::setServices(const QList<BonjourService>& services) {
    {
        const std::scoped_lock lock(m_mutex);
        m_services = services;
    }
    // The lock is released by now, so a slot may browse or resolve without blocking on the mutex.
    // Looping over a copy lets a slot start another watch meanwhile.
    for (const auto& watch : QList(m_watches)) {
        if (watch)
            watch->publish(services);
    }
}

// An empty reason makes browsing and resolving work again, though running watches still emit
// failed.
void FakeBonjour::fail(const QString& reason) {
    {
        const std::scoped_lock lock(m_mutex);
        m_error = reason;
    }
    for (const auto& watch : QList(m_watches)) {
        if (watch)
            emit watch->failed(reason);
    }
}

void FakeBonjour::setHostName(const QString& name) {
    const std::scoped_lock lock(m_mutex);
    m_hostName = name;
}

QString FakeBonjour::hostName() {
    const std::scoped_lock lock(m_mutex);
    return m_hostName;
}

QList<BonjourAdvertisement> FakeBonjour::advertised() const {
    const std::scoped_lock lock(m_mutex);
    return m_advertised;
}

int FakeBonjour::advertiseCount() const {
    const std::scoped_lock lock(m_mutex);
    return m_advertiseCount;
}

QStringList FakeBonjour::resolvedNames() const {
    const std::scoped_lock lock(m_mutex);
    return m_resolvedNames;
}

int FakeBonjour::watchCount() const {
    return static_cast<int>(std::ranges::count_if(m_watches, [](const auto& watch) { return !watch.isNull(); }));
}

void FakeBonjour::advertise(const QList<BonjourAdvertisement>& advertisements) {
    const std::scoped_lock lock(m_mutex);
    m_advertised = advertisements;
    ++m_advertiseCount;
}

Bonjour::BrowseResult FakeBonjour::browse(const QString&, Duration) {
    const std::scoped_lock lock(m_mutex);
    if (!m_error.isEmpty())
        return {.error = m_error};
    BrowseResult result;
    for (const BonjourService& service : m_services) {
        result.names.append(service.name);
        result.answerBytes += service.name.size();
    }
    return result;
}

Bonjour::ResolveResult FakeBonjour::resolve(const QString& name, const QString&, Duration) {
    const std::scoped_lock lock(m_mutex);
    // Noted before any check, so failed and repeated lookups are listed too.
    m_resolvedNames.append(name);
    if (!m_error.isEmpty())
        return {.error = m_error};
    const auto service = std::ranges::find(m_services, name, &BonjourService::name);
    // A service without a host stands for one that is listed but does not answer.
    if (service == m_services.end() || service->host.isEmpty())
        return {};
    return {.service = *service, .answerBytes = service->host.size()};
}

std::unique_ptr<BonjourWatch> FakeBonjour::watch(const QString&) {
    auto watch = std::make_unique<BonjourWatch>();
    m_watches.append(watch.get());
    // The first publish waits for the event loop so that the caller can connect to the watch. It
    // reads the services on delivery, and so includes a change made in between.
    QMetaObject::invokeMethod(
        watch.get(), [this, started = watch.get()] { started->publish(m_services); }, Qt::QueuedConnection);
    return watch;
}

}
