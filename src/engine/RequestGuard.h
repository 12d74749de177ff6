/// Keeps out of the engine what may not reach it: computers beyond this computer's own networks, and web pages. A page
/// that the user opens may send requests to this computer, with a form, a script or a name that it points at
/// 127.0.0.1; none of them may print or work a printer. This is the rule that every request must meet by its header
/// alone, before anything else looks at it, on every road: IPP and the relay alike. Pure; the engine's main thread asks
/// it.
#pragma once

#include "engine/http/HttpMessage.h"
#include "platform/NetworkFacts.h"

#include <QStringList>

#include <optional>

namespace corvane::RequestGuard {

/// The names and addresses by which this computer may be asked for.
struct ThisComputer {
    QStringList names;     // Lower case, without a final dot.
    QStringList addresses; // As `NetworkFacts::localAddresses` gives them, loopback included.
    QList<LocalNetwork> networks;
    quint16 port = 0; // The engine's own, for its own origin.
};

enum class Verdict {
    admitted,
    beyondOwnNetworks, // From an address that is none of this computer's own networks.
    foreignHost,       // Meant for another name: a page's own name that it has pointed at this computer.
    foreignOrigin,     // Sent by a page of another origin.
    fromAnotherSite,   // Sent by a page of another origin that the browser names only by its kind.
    notIpp,            // A POST outside the relay that no IPP client would send.
    notRelayClient     // A relay action or raw request with a body in another type than the relay client's.
};

[[nodiscard]] Verdict check(const HttpRequest& head, const ThisComputer& self);

/// Whether another computer at that address may print or act here: it is on the subnet of one of this computer's
/// interfaces, or its address is a loopback, link-local, private or unique-local one.
[[nodiscard]] bool isOnOwnNetworks(const QHostAddress& client, const QList<LocalNetwork>& networks);

/// What made a request fail the rule, for the log: "Host “x.example”".
[[nodiscard]] QString describe(Verdict verdict, const HttpRequest& head);

/// The media type that the relay client gives the body of that request; none for a route that reads no body.
[[nodiscard]] std::optional<QByteArray> relayContentType(const QByteArray& method, const QByteArray& path);

/// Whether the authority of a `Host` field, or of an origin, names this computer: "localhost", one of its names or
/// one of its addresses, with or without a port.
[[nodiscard]] bool namesThisComputer(const QByteArray& authority, const ThisComputer& self);

/// "localhost", the system's host name, its first label and that label with ".local"; then the name that the
/// computer is known by in the local domain, which differs from the system's once another computer has taken that.
[[nodiscard]] QStringList namesFor(const QString& systemHostName, const QString& publishedName = {});

}
