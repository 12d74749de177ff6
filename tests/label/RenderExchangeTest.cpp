// What the engine accepts from its rendering process, which a document may have taken over and made write anything.

#include "label/RenderExchange.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

struct WrittenPiece {
    QByteArray held;
    qint64 size = 0;
    bool isPacked = false;
};

/// A reply of one rendered page as the process writes it, with whatever count and pieces it chooses.
QByteArray reply(qint64 count, const QList<WrittenPiece>& pieces) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_4);
    stream << quint32(0x43565250) << RenderResult::Status::rendered << QString() << count;
    for (const WrittenPiece& piece : pieces)
        stream << piece.held << piece.size << piece.isPacked;
    stream << 1 << false << false; // The page count, and neither a first label nor the size of a first page.
    return bytes;
}

QByteArray withLength(QByteArray packed, quint32 length) {
    qToBigEndian(length, packed.data());
    return packed;
}

TEST(RenderExchange, TakesFromTheRendererOnlyPiecesThatAreWhatTheySay) {
    const QByteArray page = "^XA^FO0,0^GFA,1,1,1,:Z64:eJwDAAABAAE=:1234^FS^PQ1^XZ";
    const QByteArray packed = qCompress(page);
    struct Case {
        const char* what;
        QByteArray reply;
        bool isTaken;
    };
    const Case cases[] = {
        {"a plain page", reply(1, {{page, page.size()}}), true},
        {"a packed page", reply(1, {{packed, page.size(), true}}), true},
        {"a count of pieces that none follow", reply(qint64(1) << 62, {}), false},
        {"a plain piece that says it is larger", reply(1, {{page, 1'000'000'000}}), false},
        {"a packed piece that unpacks to more than it says",
         reply(1, {{withLength(packed, 0xFFFF'FFFF), page.size(), true}}), false},
        {"a packed piece too short to be one", reply(1, {{"ab", 0, true}}), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const auto decoded = RenderExchange::decodeReply(test.reply);
        ASSERT_EQ(decoded.has_value(), test.isTaken);
        if (decoded)
            EXPECT_EQ(decoded->job.toBytes(), page);
    }

    QByteArray header(RenderExchange::frameHeaderSize, Qt::Uninitialized);
    qToLittleEndian<qint64>(1'000'000'000, header.data());
    EXPECT_EQ(RenderExchange::frameLength(header), std::nullopt) << "a gigabyte is more than any reply holds";
}

}
}
