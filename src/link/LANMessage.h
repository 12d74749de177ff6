/// One datagram of the LAN coordinator and its JSON form; docs/protocols.md describes the protocol. Pure.
#pragma once

#include "core/IPv4Address.h"
#include "core/Time.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvane {

struct LANMessage {
    enum class Type { hello, claim, release, discover, frozen, cleared };

    Type type = Type::hello;
    QString sender;
    qint64 sequence = 0;
    QString ip;          // The printer; all but hello and discover.
    Duration ttl{};      // Claim and discover.
    qint64 ticket = 0;   // Claim: of those who wait, the lowest goes first.
    bool isHeld = false; // Claim: the sender is using the printer. Release: it was.
    QString name;        // Frozen.

    [[nodiscard]] QByteArray encode() const;

    /// Nothing for whatever is malformed or of another version.
    [[nodiscard]] static std::optional<LANMessage> decode(const QByteArray& datagram);
};

/// Where a datagram came from. Anyone can write any sender's identity into one, but not as easily from any address.
struct DatagramOrigin {
    IPv4Address address;
    bool isThisComputer = false; // From one of this computer's own addresses.
};

}
