/*
 * Picks an update out of the feed's text with regular expressions, without an XML parser, and
 * ranks versions through Version. A version and an enclosure with a valid address are required,
 * while notes and signature may be missing.
 */
#include "services/UpdateFeed.h"

#include "core/Text.h"
#include "services/Version.h"

#include <QRegularExpression>

namespace corvane {

bool AvailableUpdate::isNewerThan(const QString& otherVersion) const {
    return Version(version) > Version(otherVersion);
}

std::optional<AvailableUpdate> parseAppcastSnippet(const QString& feed) {
    const auto version = QRegularExpression("<corvane:version>([^<]+)</corvane:version>").match(feed);
    // Matches only a tag in which url stands before length.
    const auto enclosure =
        QRegularExpression(R"re(<enclosure[^>]*\burl\s*=\s*"([^"]+)"[^>]*\blength\s*=\s*"([^"]+)")re").match(feed);
    if (!version.hasMatch() || !enclosure.hasMatch())
        return std::nullopt;
    const QUrl address(enclosure.captured(1).replace("&amp;", "&"), QUrl::StrictMode);
    if (!address.isValid())
        return std::nullopt;

    // Cut at the tag's first ">", so that a signature elsewhere in the feed is not taken for this
    // package's.
    const QString enclosureTag = feed.sliced(enclosure.capturedStart()).section(u'>', 0, 0);
    const auto signature = QRegularExpression(R"re(\bcorvane:signature\s*=\s*"([^"]+)")re").match(enclosureTag);
    const auto notes = QRegularExpression(R"(<description><!\[CDATA\[(.*?)\]\]></description>)",
                                          QRegularExpression::DotMatchesEverythingOption)
                           .match(feed);
    // Without a signature attribute the capture is empty, and isSignedBy later refuses the empty
    // signature by its length.
    return AvailableUpdate{
        .version = version.captured(1),
        .downloadURL = address,
        .sizeBytes = parseInteger(enclosure.captured(2)),
        .releaseNotesHTML = notes.hasMatch() ? std::optional(notes.captured(1).trimmed()) : std::nullopt,
        .signature = QByteArray::fromBase64(signature.captured(1).toLatin1()),
    };
}

}
