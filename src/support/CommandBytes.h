/// The bytes of a printer command as support sends them, and as they are shown. Pure.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvane::CommandBytes {

/// Passes over "0x" and everything that is no digit. Nothing when no digits are left, or an odd number.
[[nodiscard]] std::optional<QByteArray> decodeHex(QString text);

/// Passes over whatever is outside the alphabet.
[[nodiscard]] std::optional<QByteArray> decodeBase64(QString text);

/// Nothing when the bytes are not UTF-8.
[[nodiscard]] std::optional<QString> asText(const QByteArray& bytes);

[[nodiscard]] QString escapedTextForLogging(const QByteArray& bytes);
[[nodiscard]] QString fullHex(const QByteArray& bytes);

/// The first 80, for the user who is asked to allow them.
[[nodiscard]] QString textPreview(const QByteArray& bytes);

}
