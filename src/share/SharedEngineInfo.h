/// The print engine that a queue's device URI names, on this computer or another. Pure; `SharedEngines` adds the
/// URIs that need a lookup.
#pragma once

#include <QString>

#include <optional>

namespace corvane {

struct SharedEngineInfo {
    QString host;
    int port = 631;
    QString serial;
    std::optional<QString> transportKey; // "usb", "lan", "bt" or "ble".

    [[nodiscard]] bool isLocalHost() const;

    /// Whether this is our own engine's printer `printerSerial` on `transport`. A URI that names no transport counts
    /// for any.
    [[nodiscard]] bool isLocal(const QString& printerSerial, const QString& transport) const;

    bool operator==(const SharedEngineInfo&) const = default;
};

/// From "ipp://<host>[:<port>]/ipp/print/<serial>[/<transport>]", or the same with "ipps".
[[nodiscard]] std::optional<SharedEngineInfo> parseIPPShare(const QString& uri);

/// The decoded instance name in "dnssd://<instance>._ipp._tcp.local./…".
[[nodiscard]] std::optional<QString> dnssdServiceName(const QString& uri);

/// "<SERIAL>/<transport>": the key under which a share is remembered.
[[nodiscard]] QString shareKey(const QString& serial, const QString& transport);

/// "<host>:<port>" for a URI, with an IPv6 address in brackets.
[[nodiscard]] QString authority(const QString& host, int port);

/// Without a trailing ".local".
[[nodiscard]] QString shortHost(const QString& host);

}
