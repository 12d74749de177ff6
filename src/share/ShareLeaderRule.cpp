/*
 * Turns TXT records into sightings of other engines and ranks those engines against this one. Both
 * sides are compared by the same pair, start time and then host name in lower case, so engines
 * that see the same values agree without talking to each other.
 */
#include "share/ShareLeaderRule.h"

#include "core/Text.h"

#include <algorithm>
#include <utility>

namespace corvane {

namespace {

// 2^63, the first value too large for the `qint64` to which `ShareLeaderMonitor` casts a start
// time.
constexpr double firstBeyondInt64 = 0x1p63;

std::pair<double, QString> rank(const PeerShare& share) {
    return {share.since, share.host.toLower()};
}

}

std::optional<double> ShareLeaderRule::parseSince(const QString& text) {
    const auto since = parseNumber(text);
    return since && *since >= 0 && *since < firstBeyondInt64 ? since : std::nullopt;
}

std::optional<ShareLeaderRule::Sighting> ShareLeaderRule::parse(const TxtRecord& txt, const QString& myHost) {
    const bool isEngine = txt.contains("vel_api") || txt.value("note") == "Velmora Print Engine";
    const QString serial = txt.value("usb_SER");
    if (!isEngine || serial.isEmpty() || !txt.value("rp").endsWith("/lan"))
        return std::nullopt;
    const QString host = txt.value("vel_host");
    const auto since = parseSince(txt.value("vel_since"));
    if (host.isEmpty() || host.toLower() == myHost.toLower() || !since)
        return std::nullopt;
    return Sighting{serial, {host, txt.value("vel_hostip"), *since}};
}

std::optional<PeerShare> ShareLeaderRule::deferTo(double mySince, const QString& myHost,
                                                  const QList<PeerShare>& livePeers) {
    const auto first = std::ranges::min_element(livePeers, std::less<>(), rank);
    // The test for an empty list must come first. With `mySince` 200 and peers at 150 and 180, the
    // one at 150 is returned; on an equal rank this engine shares.
    if (first == livePeers.end() || rank(*first) >= rank({.host = myHost, .since = mySince}))
        return std::nullopt;
    return *first;
}

}
