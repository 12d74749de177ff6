/// The datagrams of the printers' UDP discovery (see docs/protocols.md). Pure; any bytes are safe to pass.
#pragma once

#include "core/IPv4Address.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvane::DiscoveryProtocol {

inline constexpr quint16 discoveryPort = 22368;
inline constexpr qsizetype regularMACOffset = 22;
inline constexpr qsizetype regularAddressOffset = 44;
inline constexpr qsizetype shortestReply = 28;
inline constexpr qsizetype longestReply = 4096;

/// The model of a printer that names none.
inline constexpr char defaultModel[] = "7731R";

/// The probe that is broadcast.
[[nodiscard]] QByteArray discoveryMessage();

/// Whether the reply shows that a printer is alive at `sender`, even if nothing can be read from it.
[[nodiscard]] bool isPrinterReply(const QByteArray& reply, IPv4Address sender);

/// Where the reply holds the sender's address. Some firmware shifts the whole reply; this is what shows by how much.
[[nodiscard]] std::optional<qsizetype> ipAnchor(const QByteArray& reply, IPv4Address sender);

[[nodiscard]] std::optional<qsizetype> readableMACOffset(const QByteArray& reply, IPv4Address sender);

/// In the form of `normalizeMac`. Nothing when the bytes are all zeros or all ones.
[[nodiscard]] std::optional<QString> usableMAC(const QByteArray& reply, qsizetype offset);

/// The usable MAC at the reply's readable offset, if it has one.
[[nodiscard]] std::optional<QString> macIn(const QByteArray& reply, IPv4Address sender);

/// The model that a reply, or a line of a configuration report, names.
[[nodiscard]] std::optional<QString> modelNamedIn(const QByteArray& text);

[[nodiscard]] QString printableTextForLog(const QByteArray& bytes);

}
