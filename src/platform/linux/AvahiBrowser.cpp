/*
 * Keeps one Avahi browser object for a service type and, if there is an `onServices` handler, one
 * resolver object for each sighting. Their signals update two maps, the live resolvers and what
 * they found, and a change in the second sends the whole list to the handler again. A failure
 * drops both maps and reports an empty list; the next check or the daemon's return starts afresh.
 */
#include "platform/linux/AvahiBrowser.h"

#include "platform/linux/Avahi.h"

namespace corvane {

AvahiBrowser::AvahiBrowser(QString type, Handlers handlers)
    : BusClient(Avahi::service, {Avahi::serviceBrowser, Avahi::serviceResolver}),
      m_type(std::move(type)),
      m_handlers(std::move(handlers)) {}

void AvahiBrowser::daemonAppeared() {
    const QDBusMessage reply = call(Avahi::serverPath, Avahi::server, "ServiceBrowserNew",
                                    {Avahi::any, Avahi::any, m_type, Avahi::domain, Avahi::noFlags});
    m_browser = Avahi::newObjectPath(reply);
    if (m_browser.isEmpty())
        fail(reply.errorMessage());
    else
        m_hasFailed = false;
}

void AvahiBrowser::daemonVanished() {
    fail("Avahi is not running");
}

void AvahiBrowser::daemonRemains() {
    if (m_browser.isEmpty())
        return daemonAppeared();
    // An empty path marks a resolver that could not be made. It keeps its place in the map so that
    // each check can try again.
    for (auto& [sighting, resolver] : m_resolvers) {
        if (resolver.isEmpty())
            resolver = startResolver(sighting);
    }
}

void AvahiBrowser::signalArrived(const QDBusMessage& message) {
    // `ItemNew`, `ItemRemove` and `Found` all begin with interface, protocol and name, so one
    // reading serves all three.
    const QVariantList arguments = message.arguments();
    if (message.path() == m_browser && message.member() == "Failure")
        return fail(arguments.value(0).toString());

    const Sighting sighting{.name = arguments.value(2).toString(),
                            .interface = arguments.value(0).toInt(),
                            .protocol = arguments.value(1).toInt()};
    if (message.path() == m_browser && message.member() == "ItemNew") {
        add(sighting);
    } else if (message.path() == m_browser && message.member() == "ItemRemove") {
        remove(sighting);
    } else if (message.member() == "Found" && m_resolvers.contains(sighting)) {
        // A `Found` still queued when its sighting went fails the lookup above, so it cannot bring
        // the name back.
        m_resolved.insert_or_assign(sighting, Resolution{Avahi::resolvedService(message), ++m_turns});
        report();
    }
}

void AvahiBrowser::add(const Sighting& sighting) {
    if (m_handlers.onSighting)
        m_handlers.onSighting(sighting.name);
    // A repeated `ItemNew` must not overwrite the path of a live resolver, which could then never
    // be freed.
    if (m_handlers.onServices && !m_resolvers.contains(sighting))
        m_resolvers.emplace(sighting, startResolver(sighting));
}

void AvahiBrowser::remove(const Sighting& sighting) {
    if (const auto known = m_resolvers.extract(sighting))
        freeResolver(known.mapped());
    if (m_resolved.erase(sighting) > 0)
        report();
}

QString AvahiBrowser::startResolver(const Sighting& sighting) {
    return Avahi::newObjectPath(call(Avahi::serverPath, Avahi::server, "ServiceResolverNew",
                                     {sighting.interface, sighting.protocol, sighting.name, m_type, Avahi::domain,
                                      Avahi::any, Avahi::withoutAddress}));
}

void AvahiBrowser::freeResolver(const QString& resolver) {
    if (!resolver.isEmpty())
        call(resolver, Avahi::serviceResolver, "Free");
}

void AvahiBrowser::fail(const QString& reason) {
    // Emptying `m_browser` is what makes `daemonRemains` start again. Once the daemon has
    // vanished, these calls return an error without touching the bus.
    if (!m_browser.isEmpty())
        call(std::exchange(m_browser, {}), Avahi::serviceBrowser, "Free");
    for (const auto& [sighting, resolver] : std::exchange(m_resolvers, {}))
        freeResolver(resolver);
    m_resolved.clear();
    report();
    // Only the first of a row of failures is told; a browser made successfully ends the row.
    if (!std::exchange(m_hasFailed, true))
        m_handlers.onFailure(reason);
}

void AvahiBrowser::report() {
    if (!m_handlers.onServices)
        return;
    // One entry per name, in order of name. If a name resolved on interface 2 at turn 5 and on
    // interface 3 at turn 7, turn 7 is shown; once that sighting goes, turn 5 is shown again.
    QMap<QString, const Resolution*> latest;
    for (const auto& [sighting, resolution] : m_resolved) {
        const Resolution*& shown = latest[sighting.name];
        if (!shown || shown->turn < resolution.turn)
            shown = &resolution;
    }
    QList<BonjourService> services;
    for (const Resolution* resolution : std::as_const(latest))
        services.append(resolution->service);
    m_handlers.onServices(services);
}

}
