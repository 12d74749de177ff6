/*
 * Checks that cutting a print job into labels yields exactly the expected pieces, for ZPL and TSPL
 * input. A table of documents goes through the splitter, and a helper flattens the resulting job
 * so that whole lists of pieces can be compared.
 */
#include "engine/LabelEnds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvane::test {

namespace {

QList<QByteArray> piecesOf(const LabelJob& job) {
    QList<QByteArray> pieces;
    for (qsizetype index = 0; index < job.pieceCount(); ++index)
        pieces.append(job.piece(index));
    return pieces;
}

struct Case {
    const char* what;
    QByteArray document;
    QList<QByteArray> pieces;
};

}

TEST(LabelEndsTest, CutsADocumentAfterEachLabelAsThePrinterReadsItAndNowhereElse) {
    // One byte wide and two rows high makes two data bytes, the line feed and the P, so what
    // follows is "RINT 1" and no label ends there.
    const QByteArray picture = "BITMAP 0,0,1,2,0,\nPRINT 1\n"; // Its two bytes hold a line that is not a command.
    // In the ^GFB case the inner count of 3 takes the first ^XZ as image data, so the label ends
    // at the last one. Obeying the outer count of 14 would skip "^XA^GFB,3,3,1," and land on that
    // first ^XZ.
    const Case cases[] = {
        {"ZPL labels, with what follows the last",
         "^XA^FDone^FS^XZ\n^XA^FDtwo^FS^XZ\n",
         {"^XA^FDone^FS^XZ", "\n^XA^FDtwo^FS^XZ\n"}},
        {"TSPL, a label ending at its PRINT's line end",
         "SIZE 2,1\r\nCLS\r\nTEXT 1,1,\"1\",0,1,1,\"a\"\r\nPRINT 1\r\nCLS\r\nPRINT 2\r\n",
         {"SIZE 2,1\r\nCLS\r\nTEXT 1,1,\"1\",0,1,1,\"a\"\r\nPRINT 1\r\n", "CLS\r\nPRINT 2\r\n"}},
        {"a stream that ends inside a command stays whole",
         "CLS\r\nPRINT 1\r\nCLS\r\nPRINT 1",
         {"CLS\r\nPRINT 1\r\nCLS\r\nPRINT 1"}},
        {"an image's bytes are no command", picture, {picture}},
        {"one label", "^XA^FDonly^FS^XZ", {"^XA^FDonly^FS^XZ"}},
        {"outside a label ^GFB is text, whose count would end inside the label that follows",
         "^GFB,14,14,1,^XA^GFB,3,3,1,^XZ^FS^XZ",
         {"^GFB,14,14,1,^XA^GFB,3,3,1,^XZ^FS^XZ"}},
        {"a stream that the printer could read in two ways stays whole",
         "^XA^FDa\r\nPRINT 1\r\n^XZ^XA^XZ",
         {"^XA^FDa\r\nPRINT 1\r\n^XZ^XA^XZ"}},
    };
    for (const Case& each : cases)
        EXPECT_EQ(piecesOf(LabelEnds::split(LabelJob::raw(each.document))), each.pieces) << each.what;

    // Each copy is cut alike.
    EXPECT_EQ(piecesOf(LabelEnds::split(LabelJob::repeated("^XA^XZ^XA^XZ\n", 2))),
              (QList<QByteArray>{"^XA^XZ", "^XA^XZ\n", "^XA^XZ", "^XA^XZ\n"}));
}

}
