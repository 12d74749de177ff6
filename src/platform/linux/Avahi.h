/// The vocabulary of Avahi's D-Bus interface, and the questions that take a single call. These block.
#pragma once

#include "core/IPv4Address.h"
#include "platform/Bonjour.h"

#include <QVariant>

class QDBusMessage;

namespace corvane::Avahi {

inline constexpr char service[] = "org.freedesktop.Avahi";
inline constexpr char serverPath[] = "/";
inline constexpr char server[] = "org.freedesktop.Avahi.Server";
inline constexpr char entryGroup[] = "org.freedesktop.Avahi.EntryGroup";
inline constexpr char serviceBrowser[] = "org.freedesktop.Avahi.ServiceBrowser";
inline constexpr char serviceResolver[] = "org.freedesktop.Avahi.ServiceResolver";

inline constexpr char domain[] = "local";
inline constexpr int any = -1; // For an interface or a protocol.
inline constexpr uint noFlags = 0;
inline constexpr uint withoutAddress = 8; // A service resolves even when its host's address does not.

[[nodiscard]] QVariant txtArgument(const QStringList& entries);

/// The path in the reply of a method that makes an object; empty for an error.
[[nodiscard]] QString newObjectPath(const QDBusMessage& reply);

/// From a resolver's signal "Found" or the reply of "ResolveService", which have the same arguments.
[[nodiscard]] BonjourService resolvedService(const QDBusMessage& message);

[[nodiscard]] Bonjour::ResolveResult resolveService(const QString& name, const QString& type, Duration timeout);
[[nodiscard]] std::optional<IPv4Address> resolveHost(const QString& host, Duration timeout);

}
