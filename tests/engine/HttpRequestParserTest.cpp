/*
 * Feeds raw bytes to the parser and checks what it makes of them, without a socket. `feed` moves
 * the stage from idle through the body to complete or failed; `takeRequest` hands over a complete
 * request and lets the parser go on with the bytes behind it, while `refusal` holds the answer to
 * a failed one, if there is any. `bytesHeld` is the parser's own count of its memory.
 */
#include "engine/http/HttpRequestParser.h"

#include "kit/Printing.h"

namespace corvane::test {

namespace {

using Stage = HttpRequestParser::Stage;

TEST(HttpRequestParserTest, ReadsATrainOfRequestsHoweverItIsCut) {
    // The first body is itself two line ends, which must not be taken for the end of a header. The
    // chunks have 3 and hex A, that is 10, bytes. One empty line before a request is skipped, but
    // a second is an empty request line: the last three line ends thus read as `GET /`.
    const QByteArray train = "POST /a?b HTTP/1.1\r\nContent-LENGTH:  4 \r\n\r\n\r\n\r\n"
                             "POST /c HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n"
                             "3;note=x\r\nabc\r\nA\r\n0123456789\r\n0\r\nTrailer: y\r\n\r\n"
                             "\r\nHEAD\r\n\r\n"
                             "\r\n\r\n";
    for (const qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(7), train.size()}) {
        HttpRequestParser parser;
        QByteArrayList requests;
        for (qsizetype at = 0; at < train.size(); at += piece) {
            parser.feed(train.mid(at, piece));
            // One piece can complete several requests: the whole train at once completes four.
            while (parser.stage() == Stage::complete) {
                const HttpRequest request = parser.takeRequest();
                requests.append(request.method + ' ' + request.path + ' ' + request.body);
            }
        }
        EXPECT_THAT(requests, ElementsAre("POST /a?b \r\n\r\n", "POST /c abc0123456789", "HEAD / ", "GET / ")) << piece;
        EXPECT_EQ(parser.stage(), Stage::idle);
    }
}

TEST(HttpRequestParserTest, AsksToContinueOnceAndNotForABodyThatIsTooLarge) {
    HttpRequestParser parser;
    parser.feed("POST / HTTP/1.1\r\nExpect: 100-Continue\r\nContent-Length: 50000000\r\n\r\n");
    EXPECT_TRUE(parser.takeContinue());
    EXPECT_FALSE(parser.takeContinue());
    EXPECT_EQ(parser.stage(), Stage::body);

    parser.reset();
    // One byte over the 50,000,000 that passed above: the refusal replaces the invitation to
    // continue.
    parser.feed("POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 50000001\r\n\r\n");
    EXPECT_FALSE(parser.takeContinue());
    EXPECT_EQ(parser.refusal().value().toBytes(), "HTTP/1.1 413 Payload Too Large\r\nConnection: close\r\n\r\n");
}

TEST(HttpRequestParserTest, CountsTheMemoryThatABodyTakesAndKeepsNoneBetweenRequests) {
    const QByteArray announced = "POST / HTTP/1.1\r\nContent-Length: 1000000\r\n\r\n";
    // Hex C350 is 50,000, so 20 chunks make the same 1,000,000 bytes.
    const QByteArray chunked = "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" +
                               ("C350\r\n" + QByteArray(50'000, 'x') + "\r\n").repeated(20);
    // As large a body as these requests may have: whole, neither holds more.
    const auto screen = [](const HttpRequest&) { return HttpAdmission{.bodyLimit = 1'000'000}; };
    for (const auto& [start, end] : {std::pair(announced + QByteArray(999'999, 'x'), QByteArray("x")),
                                     std::pair(chunked, QByteArray("0\r\n\r\n"))}) {
        HttpRequestParser parser(screen);
        for (qsizetype at = 0; at < start.size(); at += 64 * 1024)
            parser.feed(start.mid(at, 64 * 1024));
        // Taken just before the last bytes, when the room for the body is already made: the count
        // has to cover the capacity, not just the size.
        const qsizetype held = parser.bytesHeld();
        parser.feed(end);
        const HttpRequest request = parser.takeRequest();
        EXPECT_EQ(request.body.size(), 1'000'000);
        EXPECT_GE(held, request.body.capacity());
        EXPECT_EQ(parser.bytesHeld(), 0);
        EXPECT_LE(request.body.capacity(), 1'000'000);
        if (start.startsWith(announced)) // Whole, a body of a known length holds no more than it has.
            EXPECT_EQ(request.body.capacity(), request.body.size());
    }
}

TEST(HttpRequestParserTest, RefusesWhatIsMalformedOrUnbounded) {
    const QByteArray post = "POST / HTTP/1.1\r\n";
    const QByteArray chunked = post + "Transfer-Encoding: chunked\r\n\r\n";
    // A failure without a status has no answer to send. Hex 2FAF080 is 50,000,000, which the 1
    // byte before it takes over the limit; the two huge sizes must not wrap round to a small
    // number. 2000 zeros have the value 0 but never end their line, and 3000 trailers of 18 bytes
    // are bounded like a header.
    const std::pair<QByteArray, std::optional<int>> cases[] = {
        {"\x16\x03\x01", std::nullopt},
        {post + "Content-Length: -1\r\n\r\n", 400},
        {post + "Content-Length: 1\r\nContent-Length: 2\r\n\r\n", 400},
        {post + "Content-Length: 99999999999999999999999\r\n\r\n", 413},
        {post + "no colon\r\n\r\n", 400},
        {post + "Transfer-Encoding: gzip\r\n\r\n", 501},
        {post + QByteArray(40'000, 'a'), 431},
        {chunked + "xyz\r\n", 400},
        {chunked + "1\r\nab\r\n", 400},
        {chunked + "1\r\na\r\n2FAF080\r\n", 413},
        {chunked + "FFFFFFFFFFFFFFFF\r\n", 413},
        {chunked + QByteArray(2000, '0'), 400},
        {chunked + "0\r\n" + QByteArray("Endless: trailer\r\n").repeated(3000), 431},
    };
    for (const auto& [bytes, status] : cases) {
        SCOPED_TRACE(bytes.left(80).toStdString());
        HttpRequestParser parser;
        parser.feed(bytes);
        EXPECT_EQ(parser.stage(), Stage::failed);
        const auto& refusal = parser.refusal();
        EXPECT_EQ(refusal ? std::optional(refusal->status) : std::nullopt, status);
        EXPECT_EQ(parser.bytesHeld(), 0);
    }
}

}

}
