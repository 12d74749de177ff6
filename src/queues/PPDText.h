/// What the queue operations read in a PPD's text: whose driver it is, and its page sizes.
#pragma once

#include <QSizeF>
#include <QString>

#include <optional>

namespace corvane {

/// Whether the PPD prints through the maker's raster filter.
[[nodiscard]] bool isV1PPD(const QString& ppd);

/// The size to make the default when the PPD's own default exists only with the suffix ".Borderless", which CUPS
/// cannot match.
[[nodiscard]] std::optional<QString> defaultPageSizeFix(const QString& ppd);

[[nodiscard]] std::optional<QString> currentDefaultPageSize(const QString& ppd);

/// The first size that is within 1.5 points of `points` each way. A turned size does not match.
[[nodiscard]] std::optional<QString> pageSizeName(const QString& ppd, QSizeF points);

}
