/*
 * Puts IPP and plain HTTP requests to an offline engine, and feeds hand-built bytes to the IPP
 * decoder. The first test changes settings and files while the engine runs, so each request has to
 * show the state of that moment. The decoder's test calls decode() directly and needs no engine.
 */
#include "engine/fakes/OfflineEngine.h"

namespace corvane::test {

namespace {

using RequestsTest = EngineTest;

TEST_F(RequestsTest, AttributesFollowTheSizesAndTheOptionalFilesAtOnce) {
    links.bus.plug("9902F00001U");
    start();
    const auto attributes = [&] { return ask(IppRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, "9902F00001U/usb")); };
    EXPECT_EQ(attributes().texts("media-supported").size(), 20);
    EXPECT_EQ(attributes().text("media-default"), "oe_4x6-label_4x6in");
    EXPECT_THAT(attributes().texts("urf-supported"), Contains("RS300"));

    // The answer lists the sizes in another order than the IDs given here. With 4x6 no longer
    // enabled the default is 3x2, whose 3 inches are 76.2 mm, or 7620 in IPP's hundredths of a
    // millimetre.
    ASSERT_TRUE(LabelSizeStore(runtime()).setEnabledIDs(QStringList{"2x1", "3x2"}, "9902F00001U"));
    writeFile(paths.supportFile("ipp-suppress-attributes"), " urf-supported \r\n\nprinter-kind\n");
    writeFile(paths.supportFile("ipp-extra-formats"), "application/vnd.example-zpl\n");
    const IppMessage changed = attributes();
    EXPECT_THAT(changed.texts("media-supported"), ElementsAre("oe_3x2-label_3x2in", "oe_2x1-label_2x1in"));
    EXPECT_EQ(changed.integer("media-col-default/media-size/x-dimension"), 7620);
    EXPECT_EQ(changed.integer("media-col-default/media-left-margin"), 0);
    EXPECT_THAT(changed.texts("urf-supported"), IsEmpty());
    EXPECT_THAT(changed.texts("document-format-supported"), Contains("application/vnd.example-zpl"));
}

TEST_F(RequestsTest, RoutesByMethodAndContentType) {
    const auto answer = [&](HttpRequest request) { return await(server.answer(std::move(request))); };
    EXPECT_THAT(answer({.method = "GET"})->toBytes(), HasText("<html"));
    EXPECT_TRUE(answer({.method = "HEAD"})->toBytes().endsWith("\r\n\r\n"));
    EXPECT_FALSE(answer({.method = "OPTIONS"}));

    const QByteArray body = IppRequest(IPP_OP_GET_JOBS, "A/usb").body();
    EXPECT_EQ(answer({.method = "PUT", .fields = {{"content-type", "application/ipp"}}, .body = body})->contentType,
              "application/ipp");
    // Cuts the body at every length from nothing to one byte short, so that no truncated request
    // passes for a whole one.
    for (qsizetype length = 0; length < body.size(); ++length)
        EXPECT_EQ(answer({.method = "POST", .body = body.first(length)})->status, 400) << length;
}

TEST(IppMessageTest, RefusesNestingThatWouldExhaustTheStack) {
    // The header opens the first collection, each member opens one more, and every one is closed:
    // nested(3) has two members and three ends. The bytes are well formed at any depth, so only
    // the depth can be refused.
    const auto nested = [](int depth) {
        const QByteArray member = QByteArray::fromHex("4a 0000 0001 6d  34 0000 0000");
        return QByteArray::fromHex("0101 000b 00000001  01  34 0001 63 0000") + member.repeated(depth - 1) +
               QByteArray::fromHex("37 0000 0000").repeated(depth) + '\x03';
    };
    EXPECT_TRUE(IppMessage::decode(nested(3)));
    EXPECT_FALSE(IppMessage::decode(nested(100)));
    EXPECT_FALSE(IppMessage::decode(nested(500'000)));
}

}

}
