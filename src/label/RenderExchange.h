/// What the engine and its rendering process say to each other over their socket: a document and its settings one
/// way, the finished job the other way, each in a frame that begins with its length. Both ends are the same build, so
/// the form is Qt's binary stream, opened by a mark of its own.
#pragma once

#include "label/LabelRenderer.h"

#include <QByteArray>

#include <optional>

namespace corvane::RenderExchange {

inline constexpr qsizetype frameHeaderSize = 8;
/// More than either end sends: a request holds a document of at most 50 MB, a reply a job held in at most 128 MB. The
/// engine reads no more than this from a process that a document may have taken over.
inline constexpr qint64 maxFrameSize = 256'000'000;

/// The length, then the message.
[[nodiscard]] QByteArray framed(const QByteArray& message);
/// From the first `frameHeaderSize` bytes of a frame; none for one that cannot be.
[[nodiscard]] std::optional<qint64> frameLength(QByteArrayView header);

struct Request {
    QByteArray document;
    RenderSettings settings;
};

[[nodiscard]] QByteArray encodeRequest(const QByteArray& document, const RenderSettings& settings);
[[nodiscard]] std::optional<Request> decodeRequest(const QByteArray& bytes);

[[nodiscard]] QByteArray encodeReply(const RenderResult& result);
/// None for anything but one whole reply whose pieces are what they say they are: it comes from a process that the
/// document may have taken over, and the engine sends and unpacks what it holds.
[[nodiscard]] std::optional<RenderResult> decodeReply(const QByteArray& bytes);

}
