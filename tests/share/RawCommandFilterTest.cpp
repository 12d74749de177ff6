#include "share/RawCommandFilter.h"

#include "kit/Sandbox.h"

#include <QElapsedTimer>

namespace corvane::test {

namespace {

/// "" when the data may go, the command's name, or "image " and the image command that cannot be read safely.
QString verdict(const QByteArray& data) {
    const auto refusal = RawCommandFilter::check(data);
    if (!refusal)
        return "";
    return refusal->kind == RawCommandFilter::Refusal::Kind::image ? "image " + refusal->name : refusal->name;
}

void expectVerdicts(std::initializer_list<std::pair<QByteArray, QString>> cases) {
    for (const auto& [data, expected] : cases)
        EXPECT_EQ(verdict(data), expected) << data.toStdString();
}

TEST(RawCommandFilter, NamesTheFirstForbiddenCommandOutsideImages) {
    expectVerdicts({
        {"", ""},
        {"^J", ""},
        {"SIZE 4,6\r\nGAP 0,0\r\nCLS\r\nTEXT 1,1,\"3\",0,1,1,\"SET KILL\"\r\nPRINT 1\r\n", ""},
        {"^XA^FO1,1^FDhello^FS^XZ", ""},
        {"SETTING 1", ""},

        {"CLS\r\nset tear on\r\n", "SET"},
        {"\xEF\xBB\xBF \t download \"a\"", "DOWNLOAD"},
        {"\xC5\xBF"
         "et x",
         "SET"},
        {"CLS\rINITIALPRINTER\r", "INITIALPRINTER"},
        {QByteArray("CLS\r\n@\0SET TEAR ON\r\n", 20), "SET"},
        {"KILL\"*\"", "KILL"},
        {"OUT\"x\"", "OUT"},
        {"GETSETTING$(\"SYSTEM\")", "GETSETTING$"},
        {"^XA^jus^XZ", "^JU"},
        {"^XA^FD~HS^FS^XZ", "~HS"},
        {"SET x\n^JU", "^JU"},
        {"SET x\n^JU\x1B", "ESC command"},
    });
}

TEST(RawCommandFilter, SkipsTheBytesOfImagesWhoseHeadersItReadsAsThePrinterDoes) {
    const QByteArray noise("\x1B^JU\r\nSET TEAR ON\r\n~HS\xFF", 22);
    expectVerdicts({
        {" BITMAP 0,0,2,3,0,\x1B^JU\n\xFF\r\nPRINT 1", ""},
        {" bitmap 0,0,2,3,0,\x1B^JU\n\xFF\r\nPRINT 1", ""},
        {"CLS\nBitmap 0,0,2,11,0," + noise + "\nprint 1", ""},
        {"SIZE 2,1\r\nCLS\r\n\tBITMAP 16,8,2,11,0," + noise + "\r\nPRINT 1,1\r\n", ""},
        {"CLS\rBITMAP 0,0,2,11,0," + noise + "\rPRINT 1\r", ""},
        {QByteArray("@\0 BITMAP 0,0,1,3,0,abcSET TEAR ON", 35), "SET"},
        {"BITMAP 0,0,1,1,0,xKILL \"*\"", "KILL"},
        {"BITMAP 0,0,1,3,0,abcBITMAP 0,0,1,3,0,defSET TEAR ON", "SET"},
        {"BITMAP 0,0,1,3,0,abcBITMAP 0,0,+1,3,0,defSET TEAR ON", "image BITMAP"},
        {"BITMAP 0,0,99999999999999999999,99999999999999999999,0,\x1B", ""},
        {"CLS BITMAP 0,0,2,3,0,\x1B", "ESC command"},
        {"^XA^XZBITMAP 0,0,1,3,0,abcSET TEAR ON", "SET"},

        {"^XA^gfb,4,4,1,\x1B~HS^XZ", ""},
        {"^XA\r\n^FO0,0^GFB,22,22,2," + noise + "^FS\r\n^XZ", ""},
        {"^XA^GFB,1,1,1,\x1B~HS^XZ", "~HS"},
        {"^GFB,99999999999999999999,4,1,\x1B", ""},
        {"^GFB,4,4," + QByteArray(38, '1') + ",\x1B", ""},
        {"^GFB,4,4," + QByteArray(39, '1') + ",\x1B", "ESC command"},
    });
}

// A header that the printer reads otherwise, or not at all, would make the filter skip commands as image bytes.
TEST(RawCommandFilter, RefusesImageHeadersThatThePrinterCouldReadOtherwise) {
    const QByteArray hidden = "\r\nSET TEAR ON\r\n";
    expectVerdicts({
        // Words that only look like the command, which the printer ignores up to the line end.
        {"BITMAPX 0,0,1,999999,0," + hidden, "SET"},
        {"BITMAPX 0,0,1,999999,0,\x7F", "image BITMAP"},
        {"bitmapx 0,0,1,3,0,abc", "image BITMAP"},
        {"b\xC4\xB1tmap 0,0,1,3,0,abcSET TEAR ON", "image BITMAP"},
        {"BITMAP\t0,0,1,3,0,abc", "image BITMAP"},
        {"BITMAP\n,,99,99,,\nKILL \"*\"", "KILL"},
        {"BITMAP\r,,99,99,,\nKILL \"*\"", "KILL"},
        {"^GFBX,15,15,1," + hidden, "SET"},
        {"^GFBX,3,3,1,abc", "image ^GFB"},

        // Numbers in a form that the printer may read as another number, so that it goes on elsewhere.
        {"BITMAP 0,0,+1,3,0,abcSET TEAR ON", "image BITMAP"},
        {" bitmap 0,0, 2,+3,0,\x1B^JU\n\xFF\r\nPRINT 1", "ESC command"},
        {"BITMAP 0,0, 1,3,0,abcSET TEAR ON", "image BITMAP"},
        {"BITMAP 0,0,1,3 ,0,abc", "image BITMAP"},
        {"BITMAP 0,0,-2,-3,0,\x1B", "ESC command"},
        {"BITMAP 0,0,0,3,0,abc", "image BITMAP"},
        {"BITMAP 0,0,0,3,0,\x1B", "ESC command"},
        {"BITMAP 0,0,1,\r3,0,abc", "image BITMAP"},
        {"^GFB,+3,3,1,abc", "image ^GFB"},
        {"^GFB, 3,3,1,abc", "image ^GFB"},
        {"^GFB,3,,1,abc", "image ^GFB"},
        {"^GFB,-1,4,1,\x1B", "ESC command"},

        // The header of one language inside the text of the other, which that printer reads as text.
        {"TEXT 1,1,\"3\",0,1,1,\"^GFB,15,15,1," + hidden + "\"", "SET"},
        {"CLS\r\nTEXT 1,1,\"3\",0,1,1,\"^XA^GFB,3,3,1,abc\"\r\nPRINT 1\r\n", "image ^GFB"},
        {"^XA^FO0,0^FD\nBITMAP 0,0,1,5,0,^JUS^FS^XZ", "^JU"},
        {"^XA\nBITMAP 0,0,1,3,0,abc\n^XZ", "image BITMAP"},
        {"^XA^XZ\nBITMAP 0,0,1,3,0,abc\n", ""},
        {"BITMAP 0,0,1,3,0,abc\n^XA^GFB,3,3,1,abc^XZ", "image ^GFB"},
        {"^XA^GFB,3,3,1,abc^XZ\nBITMAP 0,0,1,3,0,abc\n", "image BITMAP"},
    });
}

// The printer reads a command right after a ZPL command that ends with its name, as it does after a line end.
TEST(RawCommandFilter, FindsATsplCommandRightAfterAZplOne) {
    expectVerdicts({
        {"^XA^FO1,1^FDhello^FS^XZSET TEAR ON\r\n", "SET"},
        {"^xa^fo1,1^fdx^fsKILL\"*\"^xz", "KILL"},
        {QByteArray("^XA^XZ@\0download \"a\"", 20), "DOWNLOAD"},
        {"TEXT 1,1,\"3\",0,1,1,\"^XA^XZSET\"\r\n", ""},
        {"^XA^FDSET^FS^XZ", ""},
    });
}

TEST(RawCommandFilter, UnfinishedImageHeadersDoNotMakeItSearchTheRestOfTheData) {
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(verdict(QByteArray("BITMAP\n").repeated(100'000) + "KILL"), "KILL");
    EXPECT_EQ(verdict(QByteArray("^GFB,1111111111").repeated(100'000)), "image ^GFB");
    EXPECT_LT(timer.elapsed(), 60'000);
}

}

}
