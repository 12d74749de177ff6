#include "share/RawCommandFilter.h"

#include "kit/Sandbox.h"

#include <QElapsedTimer>

namespace corvane::test {

namespace {

TEST(RawCommandFilter, NamesTheFirstForbiddenCommandOutsideImages) {
    const std::pair<QByteArray, QString> cases[] = {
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
        {"KILL\"*\"", "KILL"},
        {"OUT\"x\"", "OUT"},
        {"GETSETTING$(\"SYSTEM\")", "GETSETTING$"},
        {"^XA^jus^XZ", "^JU"},
        {"^XA^FD~HS^FS^XZ", "~HS"},
        {"SET x\n^JU", "^JU"},
        {"SET x\n^JU\x1B", "ESC command"},

        {" bitmap 0,0, 2,+3,0,\x1B^JU\n\xFF\r\nPRINT 1", ""},
        {"BITMAP 0,0,1,1,0,xKILL \"*\"", "KILL"},
        {"BITMAP 0,0,0,3,0,\x1B", "ESC command"},
        {"BITMAP 0,0,-2,-3,0,\x1B", "ESC command"},
        {"CLS BITMAP 0,0,2,3,0,\x1B", "ESC command"},
        {"BITMAP\n,,99,99,,\nKILL \"*\"", "KILL"},
        {"BITMAP\r,,99,99,,\nKILL \"*\"", "KILL"},
        {"BITMAP 0,0,99999999999999999999,99999999999999999999,0,\x1B", ""},
        {"^XA^gfb,4,4,1,\x1B~HS^XZ", ""},
        {"^XA^GFB,1,1,1,\x1B~HS^XZ", "~HS"},
        {"^GFB,99999999999999999999,4,1,\x1B", ""},
        {"^GFB,-1,4,1,\x1B", "ESC command"},
        {"^GFB,4,4," + QByteArray(38, '1') + ",\x1B", ""},
        {"^GFB,4,4," + QByteArray(39, '1') + ",\x1B", "ESC command"},
    };
    for (const auto& [data, name] : cases)
        EXPECT_EQ(RawCommandFilter::check(data).value_or(""), name) << data.toStdString();
}

TEST(RawCommandFilter, UnfinishedImageHeadersDoNotMakeItSearchTheRestOfTheData) {
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(RawCommandFilter::check(QByteArray("BITMAP\n").repeated(100'000) + "KILL"), "KILL");
    EXPECT_LT(timer.elapsed(), 60'000);
}

}

}
