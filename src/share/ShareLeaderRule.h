/// Which of several engines that reach one network printer advertises it: the one that began first, then the one whose
/// host name sorts first. Pure.
#pragma once

#include "platform/Bonjour.h"

#include <QList>
#include <QString>

#include <optional>

namespace corvane {

/// Another engine's share of a network printer, as that engine advertises it.
struct PeerShare {
    QString host;
    QString hostIP;   // May be empty.
    double since = 0; // Seconds since 1970.

    bool operator==(const PeerShare&) const = default;
};

namespace ShareLeaderRule {

struct Sighting {
    QString serial;
    PeerShare peer;
};

/// The TXT value "vel_since". Nothing for what cannot be a time: such a value would win every election.
[[nodiscard]] std::optional<double> parseSince(const QString& text);

/// Nothing unless the record is another engine's share of a printer over the LAN.
[[nodiscard]] std::optional<Sighting> parse(const TxtRecord& txt, const QString& myHost);

/// The peer to stand by for; nothing when this engine comes first.
[[nodiscard]] std::optional<PeerShare> deferTo(double mySince, const QString& myHost,
                                               const QList<PeerShare>& livePeers);

}

}
