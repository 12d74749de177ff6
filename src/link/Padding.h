/// The filler that printers put before, between and after the pieces of a reply, even in the middle of a tag.
#pragma once

#include <QByteArray>

namespace corvane {

/// None of these three bytes occurs in UTF-8 text.
[[nodiscard]] inline QByteArray withoutPadding(QByteArray reply) {
    reply.removeIf([](char byte) { return byte == '\x00' || byte == '\xFE' || byte == '\xFF'; });
    return reply;
}

}
