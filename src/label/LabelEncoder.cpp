/*
 * Writes one bitmap as ZPL or TSPL commands: the settings first, then the picture, then the print
 * command with the number of copies. `encode` chooses the language and clamps the options before
 * either writer sees them. ZPL carries the bits deflated, as Base64 text with a checksum; TSPL
 * carries them raw and inverted, so only that result is packed for holding.
 */
#include "label/LabelEncoder.h"

#include "core/Compose.h"
#include "core/EnumNames.h"
#include "core/Text.h"

#include <QStringList>

#include <algorithm>
#include <new>

#include <zlib.h>

namespace corvane::LabelEncoder {

namespace {

constexpr EnumName<MediaMode> zplMedia[] = {
    {MediaMode::gap, "^MNY"}, {MediaMode::blackMark, "^MNM"}, {MediaMode::continuous, "^MNN"}};

constexpr EnumName<MediaMode> tsplMedia[] = {
    {MediaMode::gap, "GAP 2 mm,0 mm"}, {MediaMode::blackMark, "BLINE 2 mm,0 mm"}, {MediaMode::continuous, "GAP 0,0"}};

QByteArray deflated(const QByteArray& bytes) {
    // `size` goes in as the room there is and comes out as the length used. With `compressBound`'s
    // room the output always fits, which leaves a lack of memory as the failure to report.
    uLongf size = compressBound(bytes.size());
    QByteArray result(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (compress(reinterpret_cast<Bytef*>(result.data()), &size, reinterpret_cast<const Bytef*>(bytes.constData()),
                 bytes.size()) != Z_OK)
        throw std::bad_alloc();
    result.truncate(static_cast<qsizetype>(size));
    return result;
}

/// CRC-16/XMODEM, which is not among `qChecksum`'s.
quint16 crc16(const QByteArray& bytes) {
    quint16 crc = 0;
    for (const char byte : bytes) {
        // Each byte enters at the top, and every set bit shifted out folds in the polynomial. The
        // single byte 0x01 starts as 0x0100, reaches 0x8000 after seven shifts and ends as 0x1021.
        crc ^= static_cast<quint16>(static_cast<uchar>(byte) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<quint16>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

QByteArray zpl(const Bitmap& bitmap, const QueueLanguageOptions& options, int copies) {
    QString head;
    if (options.darkness)
        head += "~SD" + QString::number(*options.darkness).rightJustified(2, u'0');
    head += "^XA";
    if (options.media)
        head += nameIn(zplMedia, *options.media);
    if (options.tearOff == true) // ZPL has other modes to choose, but no "off".
        head += "^MMT";
    // The picture's justification is stated: a printer keeps `^FW`'s from label to label, and another computer's may
    // have made it right-justified, which would put the picture left of x = 0, off the label.
    head += compose("^PW{}^LL{}^FO0,0,0^GFA,{},{},{},:Z64:", bitmap.size.width(), bitmap.size.height(),
                    bitmap.bits.size(), bitmap.bits.size(), bitmap.bytesPerRow());

    const QByteArray picture = deflated(bitmap.bits).toBase64();
    // The checksum covers the Base64 text, not the deflated bytes, whereas the counts in `^GFA`
    // are those of the bits before deflating.
    return head.toLatin1() + picture + compose(":{}^FS^PQ{}^XZ\r\n", hexDigits(crc16(picture), 4), copies).toLatin1();
}

QByteArray tspl(const Bitmap& bitmap, const LabelSize& label, const QueueLanguageOptions& options, int copies) {
    QStringList lines{
        compose("SIZE {},{}", trimmedDecimals(label.widthInches, 3), trimmedDecimals(label.heightInches, 3))};
    if (options.media)
        lines << nameIn(tsplMedia, *options.media);
    if (options.darkness)
        lines << compose("DENSITY {}", *options.darkness);
    if (options.tearOff)
        lines << (*options.tearOff ? "SET TEAR ON" : "SET TEAR OFF");
    // The width is in bytes, the height in dots. The picture must follow the last comma directly:
    // a line break there would be taken for its first bytes.
    lines << "CLS" << compose("BITMAP 0,0,{},{},0,", bitmap.bytesPerRow(), bitmap.size.height());

    QByteArray picture = bitmap.bits;
    // Writing through the reference detaches the copy, so the caller's bitmap keeps its bits.
    for (char& byte : picture)
        byte = static_cast<char>(~byte); // Here a clear bit is black.
    return lines.join("\r\n").toLatin1() + picture + compose("\r\nPRINT 1,{}\r\n", copies).toLatin1();
}

}

LabelJob::Piece encode(const Bitmap& bitmap, const LabelSize& label, const QueueLanguageOptions& options, int copies) {
    if (options.language == PrinterLanguage::zpl)
        return LabelJob::Piece::plain(zpl(bitmap, options.clamped(), copies));
    return LabelJob::Piece::packed(tspl(bitmap, label, options.clamped(), copies));
}

}
