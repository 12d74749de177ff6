/// The ZPL label of the power-supply test: 4 x 6 inches, with nine numbered bars of which a weak adapter prints only
/// the first few. It is one of the application's resources.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvane::PowerTestLabel {

/// The resource for a printer of that resolution, without its extension "zpl".
[[nodiscard]] QString name(int dpi);

[[nodiscard]] std::optional<QByteArray> load(int dpi);

}
