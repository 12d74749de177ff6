/*
 * Encodes settings and replies as frames and decodes the messages inside them. A frame is eight
 * little-endian bytes of length, then a message that starts with a mark for its kind. The encoder
 * and decoder of a kind must name the same fields in the same order and types, since the stream
 * carries no field names. Decoders read everything first and judge the stream once at the end, so
 * a damaged message gives no result rather than a partial one.
 */
#include "label/RenderExchange.h"

#include <QBuffer>
#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>

namespace corvane {

namespace {

// Found from `RenderExchange` by ordinary lookup through the enclosing namespace. An `operator<<`
// declared inside `RenderExchange` itself would hide this one, and likewise for the readers.
QDataStream& operator<<(QDataStream& stream, const MediaSize& size) {
    return stream << size.width << size.height;
}

QDataStream& operator>>(QDataStream& stream, MediaSize& size) {
    return stream >> size.width >> size.height;
}

QDataStream& operator<<(QDataStream& stream, const LabelSize& size) {
    return stream << size.id << size.name << size.widthInches << size.heightInches << size.isCustom;
}

QDataStream& operator>>(QDataStream& stream, LabelSize& size) {
    return stream >> size.id >> size.name >> size.widthInches >> size.heightInches >> size.isCustom;
}

}

}

namespace corvane::RenderExchange {

namespace {

constexpr quint32 requestMark = 0x43565251; // "CVRQ"
constexpr quint32 replyMark = 0x43565250;   // "CVRP"
constexpr auto streamVersion = QDataStream::Qt_6_4;

template <typename Value>
void write(QDataStream& stream, const std::optional<Value>& value) {
    stream << value.has_value();
    if (value)
        stream << *value;
}

// Qt's own list operators find ours only where argument-dependent lookup would.
template <typename Value>
void write(QDataStream& stream, const QList<Value>& values) {
    stream << values.size();
    for (const Value& value : values)
        stream << value;
}

// Element by element, never reserving the count read: Qt's own reader would reserve whatever a sender wrote there.
template <typename Value>
void read(QDataStream& stream, QList<Value>& values) {
    qsizetype count = 0;
    stream >> count;
    values.clear();
    // A count larger than the data ends the loop at the first element that fails to read, and
    // `isWhole` then refuses the message. A negative count gives an empty list.
    for (; count > 0 && stream.status() == QDataStream::Ok; --count)
        stream >> values.emplaceBack();
}

template <typename Value>
void read(QDataStream& stream, std::optional<Value>& value) {
    bool isSet = false;
    stream >> isSet;
    value.reset();
    if (isSet)
        stream >> value.emplace();
}

/// Readies a stream of either way, and writes or checks the mark.
bool opens(QDataStream& stream, quint32 mark) {
    stream.setVersion(streamVersion);
    // The device tells the direction: `frameOf` opens its buffer for writing, while a stream made
    // from a constant byte array can only be read. A message too short for a mark leaves `found`
    // at zero, which matches neither mark.
    if (stream.device()->isWritable()) {
        stream << mark;
        return true;
    }
    quint32 found = 0;
    stream >> found;
    return found == mark;
}

// Bytes left over count against a message as much as missing ones.
bool isWhole(const QDataStream& stream) {
    return stream.status() == QDataStream::Ok && stream.atEnd();
}

/// A message written after room for its frame's header, which is filled in at the end: a reply of thousands of labels
/// is neither grown step by step nor copied into its frame.
template <typename Write>
QByteArray frameOf(quint32 mark, qsizetype expectedSize, const Write& write) {
    QByteArray frame;
    frame.reserve(frameHeaderSize + expectedSize);
    frame.resize(frameHeaderSize);
    {
        QBuffer buffer(&frame);
        // Appending starts the message behind the eight bytes kept for the header. Otherwise it
        // would start at offset zero, and the length written last would overwrite its mark.
        buffer.open(QIODevice::WriteOnly | QIODevice::Append);
        QDataStream stream(&buffer);
        opens(stream, mark);
        write(stream);
    }
    // The header does not count itself: a message of 100 bytes makes a frame of 108 whose header
    // says 100.
    qToLittleEndian<qint64>(frame.size() - frameHeaderSize, frame.data());
    return frame;
}

}

QByteArray frameHeader(qint64 length) {
    QByteArray header(frameHeaderSize, Qt::Uninitialized);
    qToLittleEndian<qint64>(length, header.data());
    return header;
}

std::optional<qint64> frameLength(QByteArrayView header) {
    // Exactly eight bytes are needed before the length can be read. Zero and `maxFrameSize` itself
    // are accepted; a negative length is not.
    if (header.size() != frameHeaderSize)
        return std::nullopt;
    const auto length = qFromLittleEndian<qint64>(header.data());
    return length >= 0 && length <= maxFrameSize ? std::optional(length) : std::nullopt;
}

QByteArray settingsFrame(const RenderSettings& settings) {
    return frameOf(requestMark, 1024, [&](QDataStream& stream) {
        const QueueLanguageOptions& options = settings.options;
        stream << settings.dpi << options.language;
        write(stream, options.darkness);
        write(stream, options.media);
        write(stream, options.tearOff);
        stream << settings.copies;
        write(stream, settings.media);
        write(stream, settings.enabledSizes);
        stream << settings.largestJob;
    });
}

std::optional<RenderSettings> decodeSettings(const QByteArray& message) {
    QDataStream stream(message);
    if (!opens(stream, requestMark))
        return std::nullopt;
    RenderSettings settings;
    QueueLanguageOptions& options = settings.options;
    stream >> settings.dpi >> options.language;
    read(stream, options.darkness);
    read(stream, options.media);
    read(stream, options.tearOff);
    stream >> settings.copies;
    read(stream, settings.media);
    read(stream, settings.enabledSizes);
    stream >> settings.largestJob;
    // A stream keeps its first error through later reads, so this one check covers each field
    // above.
    return isWhole(stream) ? std::optional(std::move(settings)) : std::nullopt;
}

QByteArray replyFrame(const RenderResult& result) {
    // Each piece as it is held, with its length, size and form.
    qsizetype expectedSize = 1024;
    // Only a reservation: if the estimate falls short, the frame still grows as it is written.
    for (const LabelJob::Piece& piece : result.job.pieces())
        expectedSize += piece.heldSize() + 24;
    return frameOf(replyMark, expectedSize, [&](QDataStream& stream) {
        stream << result.status << result.reason;
        write(stream, result.job.pieces());
        stream << result.pageCount;
        write(stream, result.firstLabel);
        write(stream, result.firstPagePoints);
    });
}

std::optional<RenderResult> decodeReply(const QByteArray& message) {
    QDataStream stream(message);
    if (!opens(stream, replyMark))
        return std::nullopt;
    RenderResult result;
    QList<LabelJob::Piece> pieces;
    stream >> result.status >> result.reason;
    read(stream, pieces);
    stream >> result.pageCount;
    read(stream, result.firstLabel);
    read(stream, result.firstPagePoints);
    // The pieces stay in a list of their own until the stream and each piece have passed, so no
    // `LabelJob` is built from refused data.
    if (!isWhole(stream) || !std::ranges::all_of(pieces, &LabelJob::Piece::isWhole))
        return std::nullopt;
    result.job = LabelJob(std::move(pieces));
    return result;
}

}
