/// What the engine and its rendering process say to each other over their socket: a document and its settings one
/// way, the finished job the other way, each in a frame that begins with its length. Both ends are the same build, so
/// the form is Qt's binary stream, opened by a mark of its own.
#pragma once

#include "label/LabelRenderer.h"

#include <QByteArray>

#include <optional>

namespace corvane::RenderExchange {

inline constexpr qsizetype frameHeaderSize = 8;
/// More than a job may hold.
inline constexpr qint64 maxFrameSize = 2'000'000'000;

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
/// None for anything but one whole reply.
[[nodiscard]] std::optional<RenderResult> decodeReply(const QByteArray& bytes);

}
