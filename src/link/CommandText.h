/// Reads a stream of TSPL or ZPL as the printer does: which of its bytes are commands, and whether a label in it is
/// whole. The Bluetooth links ask whether a job cut off by a broken link may have printed. Pure; any thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvane::CommandText {

/// The data as the printer reads it.
struct Reading {
    QByteArray text;                        // Without the image bytes of `BITMAP` and `^GFB`, which may hold anything.
    std::optional<QString> unreadableImage; // The first image command whose header the printer could read otherwise.
    std::optional<QString> unfinishedImage; // An image command whose bytes run past the end of the data.
};

/// An image whose header is not read safely keeps its bytes, to be read as text.
[[nodiscard]] Reading read(const QByteArray& data);
[[nodiscard]] QByteArray textOnly(const QByteArray& data);

/// Whether the data ends at least one label: a TSPL `PRINT` command or a ZPL `^XZ`. A `PRINT` whose line end is
/// still missing counts, since whatever comes next may end the line for it.
[[nodiscard]] bool holdsCompleteLabel(const QByteArray& data);

}
