/// Reads the update feed, which docs/protocols.md describes. Pure.
#pragma once

#include <QUrl>

#include <optional>

namespace corvane {

struct AvailableUpdate {
    QString version;
    QUrl downloadURL;
    std::optional<qint64> sizeBytes;
    std::optional<QString> releaseNotesHTML;
    QByteArray signature; // Of the package; empty when the feed gives none.

    [[nodiscard]] bool isNewerThan(const QString& otherVersion) const;
    bool operator==(const AvailableUpdate&) const = default;
};

/// The first version, the first enclosure and the first description of the text, each found on its own.
[[nodiscard]] std::optional<AvailableUpdate> parseAppcastSnippet(const QString& feed);

}
