/// Tells a genuine update package from any other: its Ed25519 signature must verify against the maker's key. Used by
/// the updater, to tell the user early, and by the installer that runs as root, which alone decides. Pure.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvane::UpdateSignature {

/// The largest package that is verified. Both sides hold it in memory whole.
inline constexpr qint64 maxPackageBytes = 500'000'000;

/// The key as the configuration gives it, in base64. Nothing when it is no Ed25519 public key.
[[nodiscard]] std::optional<QByteArray> decodeKey(const QString& base64);

[[nodiscard]] bool isSignedBy(const QByteArray& publicKey, const QByteArray& content, const QByteArray& signature);

}
