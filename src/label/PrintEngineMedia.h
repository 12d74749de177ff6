/// Which labels a printer offers, and which of them a page is printed on.
#pragma once

#include "label/LabelSize.h"

#include <QList>

#include <optional>

namespace corvane {

class LabelSizeStore;

namespace PrintEngineMedia {

/// The sizes enabled for the serial; all sizes for an empty one.
[[nodiscard]] QList<LabelSize> sizes(const LabelSizeStore& store, const QString& serial);

/// 4 x 6 inches when that is among `sizes` or there are none, otherwise the first.
[[nodiscard]] LabelSize preferredDefault(const QList<LabelSize>& sizes);

/// The bytes of the one-bit picture of the largest of `sizes` at `dpi`, a row of dots to each whole byte; of the
/// preferred default where there are none.
[[nodiscard]] qsizetype largestPictureBytes(const QList<LabelSize>& sizes, int dpi);

/// The size that a `media` value names: one of `LabelSize::mediaKeyword`, or any PWG, legacy or PPD name.
[[nodiscard]] std::optional<MediaSize> sizeOfKeyword(const QString& keyword);

/// Whether two sizes differ by no more than rounding to points or to whole millimetres explains.
[[nodiscard]] bool isSameSize(MediaSize first, MediaSize second);

/// The nearest of `sizes` that `isSameSize`. Width is compared with width only.
[[nodiscard]] std::optional<LabelSize> matching(MediaSize size, const QList<LabelSize>& sizes);

/// The same; failing that, for the size turned by a quarter.
[[nodiscard]] std::optional<LabelSize> matchingEitherWay(MediaSize size, const QList<LabelSize>& sizes);

/// The label for one page: the one that the job asked for, unless no label can have that size; else the enabled size
/// that matches the page, upright or turned; else the default.
[[nodiscard]] LabelSize labelFor(std::optional<MediaSize> requested, std::optional<MediaSize> page,
                                 const QList<LabelSize>& enabled);

}

}
