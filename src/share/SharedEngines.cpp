/*
 * Finds the engine behind a queue's URI. An "ipp" URI is parsed on the spot; a "dnssd" one needs
 * Bonjour, and the result is kept by URI in `m_lookups`. Only `resolveSharedEngineInfo` fills that
 * table, so `sharedEngineInfo` knows an advertisement only after a worker has resolved it. The
 * mutex guards the table alone and is not held while Bonjour is asked.
 */
#include "share/SharedEngines.h"

#include "core/Compose.h"
#include "core/Mac.h"
#include "platform/Bonjour.h"
#include "platform/NetworkFacts.h"

namespace corvane {

namespace {

constexpr Duration lookupLifetime = 60s;
constexpr Duration lookupTimeout = 2s;

bool looksLikeAnEngine(const QString& uri, const QString& serviceName) {
    return uri.contains("uuid=7a11e0c2-", Qt::CaseInsensitive) || serviceName.startsWith("Velmora ");
}

}

std::optional<SharedEngineInfo> SharedEngines::sharedEngineInfo(const QString& uri) const {
    if (auto info = parseIPPShare(uri))
        return info;
    const auto lookup = lastLookup(uri);
    return lookup ? lookup->info : std::nullopt;
}

std::optional<SharedEngineInfo> SharedEngines::resolveSharedEngineInfo(const QString& uri) {
    if (auto info = parseIPPShare(uri))
        return info;
    const auto serviceName = dnssdServiceName(uri);
    if (!serviceName || !looksLikeAnEngine(uri, *serviceName))
        return std::nullopt;
    // A lookup that found nothing counts as well: for a minute it is answered with nothing,
    // without another wait of up to `lookupTimeout`.
    if (const auto lookup = lastLookup(uri); lookup && m_clock.steadyNow() - lookup->at < lookupLifetime)
        return lookup->info;

    auto info = lookUp(*serviceName);
    const std::scoped_lock lock(m_mutex);
    // Timed after the lookup, so the wait does not use up the lifetime. If two threads look up the
    // same URI at once, the later result stays.
    m_lookups.insert(uri, {info, m_clock.steadyNow()});
    return info;
}

SharedEngines::HostAddress SharedEngines::sharedHostAddress(const SharedEngineInfo& info) const {
    // Without a primary interface, this computer is treated like any other host below.
    if (const auto own = info.isLocalHost() ? m_network.primaryInterface() : std::nullopt)
        return {own->address.toString(), normalizeMac(own->mac)};
    auto address = IPv4Address::parse(info.host);
    if (!address)
        address = m_network.resolveIPv4(info.host);
    if (!address)
        return {.ip = info.host};
    return {address->toString(), normalizeMac(m_network.arpMAC(*address).value_or(QString()))};
}

std::optional<SharedEngines::Lookup> SharedEngines::lastLookup(const QString& uri) const {
    const std::scoped_lock lock(m_mutex);
    const auto found = m_lookups.constFind(uri);
    return found == m_lookups.cend() ? std::nullopt : std::optional(*found);
}

std::optional<SharedEngineInfo> SharedEngines::lookUp(const QString& serviceName) {
    const auto service = m_bonjour.resolve(serviceName, ippServiceType, lookupTimeout).service;
    if (!service)
        return std::nullopt;
    // "rp" is the advertised resource path. It comes without a leading slash, so the format
    // supplies one.
    auto info = parseIPPShare(compose("ipp://{}:{}/{}", service->host, service->port, service->txt.value("rp")));
    // A name such as "x@localhost" would otherwise pass for this computer.
    return info && info->host.compare(service->host, Qt::CaseInsensitive) == 0 ? info : std::nullopt;
}

}
