/// What the engine and its rendering process say to each other over their socket: a document and its settings one
/// way, the finished job the other way, each in frames that begin with their length. Both ends are the same build, so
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

/// The first `frameHeaderSize` bytes of a frame: the length of the message that follows.
[[nodiscard]] QByteArray frameHeader(qint64 length);
/// None for a header that cannot be one.
[[nodiscard]] std::optional<qint64> frameLength(QByteArrayView header);

/// A request is this frame, then the document's header alone, beside which the document goes as `SharedDocument`.
[[nodiscard]] QByteArray settingsFrame(const RenderSettings& settings);
/// From the message of the first frame.
[[nodiscard]] std::optional<RenderSettings> decodeSettings(const QByteArray& message);

/// The whole frame of the reply.
[[nodiscard]] QByteArray replyFrame(const RenderResult& result);
/// From the message of its frame. None for anything but one whole reply whose pieces are what they say they are: it
/// comes from a process that the document may have taken over, and the engine sends and unpacks what it holds.
[[nodiscard]] std::optional<RenderResult> decodeReply(const QByteArray& message);

}
