/*
 * Reads PPD text by line prefixes and small patterns, without a full parser, and keeps no result
 * between calls. The page-size functions share two steps: the default lines give keywords, and the
 * definition lines give keywords with their dimensions in points, against which a default or a
 * printed size is checked. A size that is not found gives no value rather than an error.
 */
#include "queues/PPDText.h"

#include "core/Text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

constexpr double tolerancePoints = 1.5;

struct PageSize {
    QString keyword;
    std::optional<QSizeF> points;
};

QStringList restsOfLines(const QString& ppd, const QString& prefix) {
    QStringList rests;
    for (const QString& line : nonEmptyLines(ppd)) {
        if (line.startsWith(prefix))
            rests.append(trimmedBlanks(line.sliced(prefix.size())));
    }
    return rests;
}

QStringList defaultPageSizes(const QString& ppd) {
    return restsOfLines(ppd, "*DefaultPageSize:");
}

// A definition with PageSize[162 90] in it gives 162 by 90. Without the brackets, or with other
// than two numbers in them, there are no dimensions, and the size is known by its keyword only.
std::optional<QSizeF> pointsIn(const QString& definition) {
    static const QRegularExpression brackets(R"(PageSize\[([^\]]*)\])");
    QList<double> numbers;
    for (const QString& piece : brackets.match(definition).captured(1).split(u' ')) {
        if (const auto number = parseNumber(piece))
            numbers.append(*number);
    }
    return numbers.size() == 2 ? std::optional(QSizeF(numbers[0], numbers[1])) : std::nullopt;
}

QList<PageSize> pageSizes(const QString& ppd) {
    static const QRegularExpression keywordEnd("[/:]");
    QList<PageSize> sizes;
    for (const QString& definition : restsOfLines(ppd, "*PageSize ")) {
        // From "w162h90/Label: ..." this keeps w162h90. A line with no separator, or with nothing
        // before it, is passed over.
        if (const qsizetype end = definition.indexOf(keywordEnd); end > 0)
            sizes.append({definition.first(end), pointsIn(definition)});
    }
    return sizes;
}

}

bool isV1PPD(const QString& ppd) {
    static const QRegularExpression filterOnly(R"(^\*cupsFilter:\s*".*\bvelmora"$)");
    return ppd.contains("\"application/vnd.cups-raster 0 velmora\"") || filterOnly.match(ppd).hasMatch();
}

std::optional<QString> defaultPageSizeFix(const QString& ppd) {
    const QStringList defaults = defaultPageSizes(ppd);
    if (defaults.isEmpty() || defaults.last().isEmpty())
        return std::nullopt;
    const QList<PageSize> sizes = pageSizes(ppd);
    const auto exists = [&](const QString& keyword) {
        return std::ranges::any_of(sizes, [&](const PageSize& size) { return size.keyword == keyword; });
    };
    const QString borderless = defaults.last() + ".Borderless";
    // With the default w162h90, this gives w162h90.Borderless only if that is listed and w162h90
    // is not. Once applied, the new default is itself listed, so a second call finds nothing to
    // fix.
    return !exists(defaults.last()) && exists(borderless) ? std::optional(borderless) : std::nullopt;
}

std::optional<QString> currentDefaultPageSize(const QString& ppd) {
    const QStringList defaults = defaultPageSizes(ppd);
    return defaults.isEmpty() ? std::nullopt : std::optional(defaults.first());
}

std::optional<QString> pageSizeName(const QString& ppd, QSizeF points) {
    for (const PageSize& size : pageSizes(ppd)) {
        // Sizes without readable dimensions are passed over. Against a width of 162, 163.5 still
        // matches and 163.6 does not.
        if (size.points && std::abs(size.points->width() - points.width()) <= tolerancePoints &&
            std::abs(size.points->height() - points.height()) <= tolerancePoints)
            return size.keyword;
    }
    return std::nullopt;
}

}
