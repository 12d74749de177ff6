/*
 * Reads each option file as trimmed lines that are not empty, and treats a file that cannot be
 * read as one without lines.
 */
#include "engine/EngineOptions.h"

#include "core/Files.h"
#include "core/Text.h"

namespace corvane::EngineOptions {

namespace {

QStringList linesOf(const Paths& paths, const QString& name) {
    QStringList lines = nonEmptyLines(QString::fromUtf8(Files::read(paths.supportFile(name)).value_or(QByteArray())));
    for (QString& line : lines)
        line = line.trimmed();
    // Trimming can leave a line of mere spaces empty, so this has to follow the loop.
    lines.removeAll(QString());
    return lines;
}

}

QStringList suppressedAttributes(const Paths& paths) {
    return linesOf(paths, "ipp-suppress-attributes");
}

QStringList documentFormats(const Paths& paths) {
    QStringList formats{"application/pdf", "image/pwg-raster", "image/urf", "image/jpeg", "image/png"};
    formats += linesOf(paths, "ipp-extra-formats");
    // The first occurrence stays, so the built-in formats keep their place and order.
    formats.removeDuplicates();
    return formats;
}

// Only the first line counts. Zero is accepted; a negative number gives nothing.
std::optional<Duration> netProbeInterval(const Paths& paths) {
    const auto seconds = parseNumber(linesOf(paths, "engine-net-probe-interval").value(0));
    return seconds && *seconds >= 0 ? std::optional(fromSeconds(*seconds)) : std::nullopt;
}

}
