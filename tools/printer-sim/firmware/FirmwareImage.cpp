#include "printer-sim/firmware/FirmwareImage.h"

#include "printer-sim/SimulatedPrinter.h"

#include <QRandomGenerator>

#include <algorithm>

#include <zlib.h>

namespace corvane::sim {

namespace {

quint32 crcOf(const QByteArray& body) {
    return quint32(crc32_z(0, reinterpret_cast<const Bytef*>(body.data()), size_t(body.size())));
}

}

std::optional<FirmwareHeader> FirmwareHeader::parse(const QByteArray& line) {
    if (!line.startsWith("FIRMWARE "))
        return std::nullopt;
    const QByteArrayList words = line.split(' ');
    if (words.size() != 4 || words[2].toLongLong() <= line.size())
        return std::nullopt;
    return FirmwareHeader{words[1], words[2].toLongLong(), words[3].toUInt(nullptr, 16)};
}

bool FirmwareHeader::vouchesFor(const QByteArray& image) const {
    return crcOf(image.mid(image.indexOf('\n') + 1)) == bodyCrc;
}

QByteArray firmwareImage(const QString& version, qsizetype size) {
    const auto header = [&](quint32 crc) {
        return "FIRMWARE " + version.toLatin1() + ' ' + QByteArray::number(size) + ' ' +
               QByteArray::number(crc, 16).rightJustified(8, '0') + '\n';
    };
    // Bytes of every value, so that a road which is not binary-safe shows.
    QByteArray body(size - header(0).size(), Qt::Uninitialized);
    QRandomGenerator random{quint32(size)};
    std::ranges::generate(body, [&] { return char(random.generate()); });
    return header(crcOf(body)) + body;
}

}
