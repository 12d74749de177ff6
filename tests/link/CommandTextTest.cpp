/*
 * Checks when CommandText::holdsCompleteLabel takes the bytes sent so far for a whole label, in
 * both command languages: once a PRINT command or an ^XZ has gone out.
 */
#include "link/CommandText.h"

#include "kit/Sandbox.h"

namespace corvane::test {

namespace {

// Image data is passed over by its declared length. BITMAP 0,0,2,4 owns 2 x 4 = 8 bytes, which
// swallow the line break and PRINT 1. ^GFB with 4 bytes swallows ^XZ^, and the XZ left over ends
// nothing.
TEST(CommandText, ALabelIsWholeOnceItsPrintCommandOrFormEndHasGoneOut) {
    const std::pair<QByteArray, bool> cases[] = {
        {"", false},
        {"\x1B!exit\r\n", false},
        {"SIZE 2,1\r\nCLS\r\nTEXT 10,10,\"3\",0,1,1,\"PRINT 1\"\r\n", false},
        {"SIZE 2,1\r\nCLS\r\nPRI", false},
        {"SIZE 2,1\r\nCLS\r\nPRINT", true}, // Whatever follows may end its line.
        {"CLS\rPRINT 1,1\r", true},
        {"CLS\n \tprint 1\n", true},
        {QByteArray("CLS\r\n@\0PRINT 1\r\n", 16), true}, // The printer passes over both, as after a restart.
        {"CLS\nPRINTER 1\n", false},
        {"SET PRINT 1\n", false},
        // Image bytes may hold anything.
        {"SIZE 2,1\r\nCLS\r\nBITMAP 0,0,2,4,0,\nPRINT 1\r\n", false},
        {"BITMAP 0,0,1,2,0,\xFF\xFF\r\nPRINT 1\r\n", true},
        {"^XA^FO10,10^FDone^FS", false},
        {"^XA^FO10,10^FDone^FS^X", false},
        {"^XA^FO10,10^FDone^FS^XZ", true},
        {"^xa^fdone^fs^xz", true},
        {"^XA^FDone^FS^XZ^XA^FDtwo", true},
        {"^XA^GFB,4,4,1,^XZ^XZ", false},
        {"^XA^GFB,4,4,1,^XZ^X^FS^XZ", true},
    };
    for (const auto& [data, isWhole] : cases)
        EXPECT_EQ(CommandText::holdsCompleteLabel(data), isWhole) << data.toPercentEncoding().toStdString();
}

}

}
