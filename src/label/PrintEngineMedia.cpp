/*
 * Turns media names and dimensions into label sizes, and picks the label for a page. Sizes are
 * compared in hundredths of a millimetre with one tolerance, through `distance`, `isSameSize` and
 * `matching`, so that a size which went through points or millimetres still finds its label.
 * `labelFor` tries the requested size first, then the page's, then the default, and so always has
 * an answer.
 */
#include "label/PrintEngineMedia.h"

#include "core/Text.h"
#include "label/LabelSizeStore.h"

#include <QRegularExpression>

#include <algorithm>

#include <cups/cups.h>

namespace corvane::PrintEngineMedia {

namespace {

constexpr qint64 sameSizeTolerance = 60; // Hundredths of a millimetre.

// The larger of the two differences, so both dimensions must be within the tolerance. Widened
// before subtracting, so that extreme values cannot overflow.
qint64 distance(MediaSize first, MediaSize second) {
    return std::max(std::abs(qint64{first.width} - second.width), std::abs(qint64{first.height} - second.height));
}

/// The dimensions that end a self-describing name. libcups would truncate them, and swap some for a standard size.
std::optional<MediaSize> sizeInName(const QString& keyword) {
    // Anchored to the end, and the one unit applies to both numbers: a name ending in "_4x6in"
    // gives 4 by 6 inches, one ending in "_100x150mm" gives each number divided by 25.4.
    static const QRegularExpression ending(R"(_(\d{1,4}(?:\.\d+)?)x(\d{1,4}(?:\.\d+)?)(in|mm)\z)");
    const auto match = ending.match(keyword);
    if (!match.hasMatch())
        return std::nullopt;
    const double unitsPerInch = match.captured(3) == u"mm" ? 25.4 : 1;
    return MediaSize::fromInches(parseNumber(match.captured(1)).value_or(0) / unitsPerInch,
                                 parseNumber(match.captured(2)).value_or(0) / unitsPerInch);
}

}

QList<LabelSize> sizes(const LabelSizeStore& store, const QString& serial) {
    return serial.isEmpty() ? store.allSizes() : store.enabledSizes(serial);
}

qsizetype largestPictureBytes(const QList<LabelSize>& sizes, int dpi) {
    qsizetype largest = 0;
    for (const LabelSize& size : sizes.isEmpty() ? QList{preferredDefault(sizes)} : sizes) {
        const QSize dots = size.dots(dpi);
        // A row of 812 dots takes (812 + 7) / 8 = 102 bytes, and 1218 such rows take 124236. The
        // cast comes first so that the product is not computed as an int.
        largest = std::max(largest, qsizetype(dots.width() + 7) / 8 * dots.height());
    }
    return largest;
}

LabelSize preferredDefault(const QList<LabelSize>& sizes) {
    const LabelSize& standard = LabelSizeStore::predefined().first();
    if (sizes.isEmpty())
        return standard;
    const auto found = std::ranges::find(sizes, standard.id, &LabelSize::id);
    return found != sizes.end() ? *found : sizes.first();
}

std::optional<MediaSize> sizeOfKeyword(const QString& keyword) {
    // Must come before the libcups lookups, which see only the names that do not end in
    // dimensions.
    if (const auto size = sizeInName(keyword))
        return size;
    const QByteArray name = keyword.toUtf8();
    const pwg_media_t* media = pwgMediaForLegacy(name.constData());
    if (!media)
        media = pwgMediaForPPD(name.constData());
    return media ? std::optional(MediaSize{media->width, media->length}) : std::nullopt;
}

bool isSameSize(MediaSize first, MediaSize second) {
    return distance(first, second) <= sameSizeTolerance;
}

std::optional<LabelSize> matching(MediaSize size, const QList<LabelSize>& sizes) {
    // With no sizes this is `end`, which the next line checks before it looks at the element. Of
    // equally near sizes the first wins.
    const auto nearest =
        std::ranges::min_element(sizes, {}, [&](const LabelSize& label) { return distance(label.mediaSize(), size); });
    return nearest != sizes.end() && isSameSize(nearest->mediaSize(), size) ? std::optional(*nearest) : std::nullopt;
}

std::optional<LabelSize> matchingEitherWay(MediaSize size, const QList<LabelSize>& sizes) {
    const auto upright = matching(size, sizes);
    return upright ? upright : matching({size.height, size.width}, sizes);
}

LabelSize labelFor(std::optional<MediaSize> requested, std::optional<MediaSize> page, const QList<LabelSize>& enabled) {
    if (requested) {
        if (const auto label = matching(*requested, enabled))
            return *label;
        // A queue keeps offering a size that has since been disabled, until it is bound anew.
        const QSizeF inches = requested->inches();
        // `validate` returns a complaint, so an empty result means the size is possible. The label
        // then has the requested dimensions, although it is not among `enabled`.
        if (!LabelSizeStore::validate(inches.width(), inches.height()))
            return LabelSize::ofInches(inches.width(), inches.height());
    }
    // Reached when nothing was requested or the request is impossible. Unlike the request, the
    // page is also compared turned, as `Placement` can turn it.
    const auto label = page ? matchingEitherWay(*page, enabled) : std::nullopt;
    return label ? *label : preferredDefault(enabled);
}

}
