/// The ZPL commands that reach past a label: they answer the host, print one of the printer's own pages, keep a
/// setting of the printer's own configuration (its name, passwords, network, sensors, memory, language, clock and
/// prefixes), or store or erase files. One table. Constant.
#pragma once

#include <QByteArray>

#include <optional>

namespace corvane::sim {

enum class ZplEffect {
    reply,         // Status, identity, memory, directories, the configuration.
    page,          // The configuration or network page, a directory label.
    calibration,   // Measures the media, and feeds it.
    keep,          // A setting of the printer's configuration, kept in flash.
    store,         // A file: font, format, object, image.
    eraseGraphics, // The graphics in memory.
};

/// What the command of this code does, when it is one of these.
[[nodiscard]] std::optional<ZplEffect> zplDeviceEffect(const QByteArray& code);

}
