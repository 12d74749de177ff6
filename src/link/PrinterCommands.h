/// The printers' fixed command sequences, and their replies as text. Pure.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvane {

/// Takes the printer out of whatever mode a job that broke off has left it in.
inline constexpr char escExitPrefix[] = "\x1B!exit\r\n";

/// 13 bytes, the prefix included.
[[nodiscard]] QByteArray restartCommand();

/// Beeps six times while the lights flash.
[[nodiscard]] QString identifyPrinterSequence();

/// A USB reply as text: only its printable ASCII characters and white space. Nothing when it has none.
[[nodiscard]] std::optional<QString> responseToString(const QByteArray& reply);

}
