/// The simulator's firmware format: the line "FIRMWARE <version> <size of the image> <CRC-32 of the body>", then the
/// body.
#pragma once

#include <QByteArray>

#include <optional>

namespace corvane::sim {

struct FirmwareHeader {
    QByteArray version;
    qsizetype imageSize = 0;
    quint32 bodyCrc = 0;

    [[nodiscard]] static std::optional<FirmwareHeader> parse(const QByteArray& line);
    [[nodiscard]] bool vouchesFor(const QByteArray& image) const;
};

}
