/// Screens raw TSPL or ZPL from another computer. It may print labels; it may not change the printer's settings, files
/// or firmware, nor ask for a reply. Pure, and linear in the size of the data.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvane::RawCommandFilter {

/// The name of the first forbidden command; nothing when the data may be sent.
[[nodiscard]] std::optional<QString> check(const QByteArray& data);

}
