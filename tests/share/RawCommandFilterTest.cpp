#include "share/RawCommandFilter.h"

#include "kit/Sandbox.h"
#include "label/LabelEncoder.h"
#include "link/PrinterCommands.h"
#include "printer-sim/SimulatedPrinter.h"
#include "share/DeniedCommands.h"
#include "share/RelayAction.h"

#include <QElapsedTimer>

namespace corvane::test {

namespace {

/// "" when the data may go, the command's name, or "image " or "unfinished " and the image command that cannot be read
/// safely or runs past the end.
QString verdict(const QByteArray& data) {
    using Kind = RawCommandFilter::Refusal::Kind;
    const auto refusal = RawCommandFilter::check(data);
    if (!refusal)
        return "";
    if (refusal->kind == Kind::command)
        return refusal->name;
    return (refusal->kind == Kind::image ? "image " : "unfinished ") + refusal->name;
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
        {"^XA^FO0,0^XGR:LOGO.GRF,1,1^FS^XZ~eg", "~EG"},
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
        {"BITMAP 0,0,4000,32000,0,\x1B", "unfinished BITMAP"},
        {"BITMAP 0,0,99999999999999999999,99999999999999999999,0,\x1B", "ESC command"},
        {"CLS BITMAP 0,0,2,3,0,\x1B", "ESC command"},
        {"^XA^XZBITMAP 0,0,1,3,0,abcSET TEAR ON", "SET"},

        {"^XA^gfb,4,4,1,\x1B~HS^XZ", ""},
        {"^XA\r\n^FO0,0^GFB,22,22,2," + noise + "^FS\r\n^XZ", ""},
        {"^XA^GFB,1,1,1,\x1B~HS^XZ", "~HS"},
        {"^GFB,99999999999999999999,4,1,\x1B", "unfinished ^GFB"},
        {"^GFB,4,4," + QByteArray(38, '1') + ",\x1B^JU", ""},
        {"^GFB,4,4," + QByteArray(39, '1') + ",\x1B^JU", "ESC command"},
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

// The printer reads one stream: the rest of an image would be the next job's beginning, its parser reset and image
// header, and the printer would then read that job's image bytes as commands.
TEST(RawCommandFilter, RefusesAnImageThatRunsPastTheEndOfTheData) {
    expectVerdicts({
        {"BITMAP 0,0,1,26,0,", "unfinished BITMAP"},
        {"BITMAP 0,0,1,15,0,\r\nSET PEEL ON\r\n", ""},
        {"CLS\r\nBITMAP 0,0,2,3,0,abcde", "unfinished BITMAP"},
        {"CLS\r\nBITMAP 0,0,2,3,0,abcdef", ""},
        {"^XA^GFB,24,24,1,", "unfinished ^GFB"},
        {"^XA^GFB,13,13,1,^XZ^XA^JUS^XZ", ""},
        {"^XA^FO0,0^GFB,3,3,1,ab", "unfinished ^GFB"},
        // Compressed bytes are read as text, and counted as well.
        {"^XA^GFC,24,24,1,", "unfinished ^GFC"},
        {"^XA^gfc,3,3,1,ab", "unfinished ^GFC"},
        {"^XA^GFC,3,3,1,abc^FS^XZ", ""},
        {"^XA^GFC,3,3,1,\x1b^FS^XZ", "ESC command"},
        {"^XA^GFC,+24,24,1,^FS^XZ", "image ^GFC"},
        {"SET TEAR ON\nBITMAP 0,0,1,5,0,", "SET"},
        {"BITMAP 0,0,+1,5,0,\nBITMAP 0,0,1,5,0,", "image BITMAP"},
    });
}

// A printer of ZPL reads RS as "^" and DLE as "~"; and what changes the prefixes stays refused.
TEST(RawCommandFilter, RefusesEveryCharacterThatThePrinterReadsAsAPrefix) {
    expectVerdicts({
        {"^XA\x1eJUS^XZ", "RS command"},
        {"\x10JR", "DLE command"},
        {"^XA\x1eKNevil^XZ", "RS command"},
        {"^XA^FO0,0^FDparcel\x1e\x10^FS^XZ", "RS command"},
        {"TEXT 1,1,\"3\",0,1,1,\"\x10JR\"\r\n", "DLE command"},
        {"^JUS\x10JR\x1b!R", "DLE command"},
        {"^XA^FO0,0^GFB,2,2,1,\x1e\x10^FS^XZ", ""},
        {"^XA^CC+^XZ+XA+JUS+XZ", "^CC"},
        {"^XA~ct+^XZ", "~CT"},
        {"~CC+", "~CC"},
        {"^XA^CD;^XZ", "^CD"},
    });
}

// Each entry of the table, in the form in which the printer reads it.
TEST(RawCommandFilter, RefusesEveryCommandOfTheTable) {
    using Form = RawCommandFilter::DeniedCommand::Form;
    for (const RawCommandFilter::DeniedCommand& command : RawCommandFilter::deniedCommands()) {
        const QByteArray spelling(command.spelling.data(), qsizetype(command.spelling.size()));
        QByteArray data;
        switch (command.form) {
        case Form::control: data = "^XA" + spelling + "XA^XZ"; break;
        case Form::code: data = "^XA^FO0,0" + spelling.toLower() + "1^FS^XZ"; break;
        case Form::word: data = "SIZE 2,1\r\nCLS\r\n " + spelling.toLower() + "=1\r\nPRINT 1\r\n"; break;
        }
        EXPECT_EQ(verdict(data), QString::fromLatin1(command.name)) << data.toStdString();
    }
}

// Raw printing allowed alone does what none of the switches that the owner left off would.
TEST(RawCommandFilter, RefusesWhatTheOwnersSwitchesSend) {
    QByteArrayList switched{*RelayAction::payload(RelayAction::printConfig, {}, 203),
                            *RelayAction::payload(RelayAction::identify, {}, 203), restartCommand()};
    for (const auto& mode : RelayAction::calibrateModes)
        switched.append(*RelayAction::payload(RelayAction::calibrate, QString(mode.mode), 203));
    for (const QByteArray& payload : switched)
        EXPECT_NE(verdict(payload), "") << payload.toStdString();
    // The identify sequence's lights without the settings that it begins with.
    EXPECT_EQ(verdict("LED1=0\r\nLED3=1\r\nSOUND 2,100\r\nDELAY 300\r\n"), "LED1");
}

// What label programs carry for their own labels, as this product and label software write them.
TEST(RawCommandFilter, PassesTheSetUpOfTheLabelAtHand) {
    expectVerdicts({
        {"SIZE 4,6\r\nGAP 2 mm,0 mm\r\nDENSITY 8\r\nSPEED 4\r\nDIRECTION 1,0\r\nREFERENCE 0,0\r\nOFFSET 0 mm\r\n"
         "SHIFT 0\r\nCODEPAGE 1252\r\nCLS\r\nBITMAP 0,0,1,2,0,\x1e\x10\r\nTEXT 10,10,\"3\",0,1,1,\"Box 4\"\r\n"
         "PRINT 1,1\r\nSOUND 5,200\r\n",
         ""},
        {"SIZE 2,1\r\nBLINE 2 mm,0 mm\r\nCLS\r\nBAR 10,10,100,4\r\nPRINT 1\r\nFEED 10\r\nHOME\r\n", ""},
        {"~SD15^XA^MNY^MMT^PW812^LL1218^FO0,0^GFA,2,2,1,:Z64:eJxrAAAAgQCA:51C6^FS^PQ1^XZ", ""},
        {"^XA~TA000~JSN^LT0^MNW^MTT^PON^PMN^LH0,0^JMA^PR4,4^MD10^LRN^CI28^XZ", ""},
        {"^XA^FO50,50^A0N,40,40^FB400,2^FDParcel 7^FS^BY2^BCN,80^FD123456^FS^FO0,0^XGR:LOGO.GRF,1,1^FS^XZ", ""},
    });
}

// Data that the simulated printer, which reads as a printer does, takes for a setting: the filter must see it too.
TEST(RawCommandFilter, RefusesWhatThePrinterReadsAsASettingInAnyForm) {
    const QByteArray setting = "\r\nSET PEEL ON\r\n";
    const QByteArray longHeader = "BITMAP " + QByteArray(60, '0') + ",0,1,3,0," + setting;
    const QByteArray tooWide = "BITMAP 0,0,4001,1,0," + setting + QByteArray(4001 - setting.size(), 'x');
    const QByteArray tooTall = "BITMAP 0,0,1,32001,0," + setting + QByteArray(32001 - setting.size(), 'x');
    // The header is refused as one that the printer reads otherwise, its bytes then read as text.
    EXPECT_EQ(verdict("BITMAP 0,0,4001,1,0," + QByteArray(4001, '\xff')), "image BITMAP");
    EXPECT_EQ(verdict("BITMAP 0,0,1,32001,0," + QByteArray(32001, 'x')), "image BITMAP");
    EXPECT_EQ(verdict("BITMAP 0,0,4000,1,0," + QByteArray(4000, 'x')), "");
    const std::pair<QByteArray, QString> cases[] = {
        {"CLS\r\n\vSET PEEL ON\r\n", "SET"},
        {"\fSET PEEL ON\r\n", "SET"},
        {longHeader, "SET"},
        {tooWide, "SET"},
        {tooTall, "SET"},
    };
    for (const auto& [data, expected] : cases) {
        SCOPED_TRACE(data.left(80).toStdString());
        sim::SimulatedPrinter printer;
        printer.exchange(data);
        EXPECT_EQ(printer.count("SET PEEL"), 1);
        EXPECT_EQ(verdict(data), expected);
    }
}

// What the engine makes of a page, in both languages and with the options that set up only the label at hand, passes
// and prints, whatever bytes its picture holds.
TEST(RawCommandFilter, PassesTheLabelsThatTheEngineMakes) {
    Bitmap bitmap{.size = {812, 40}};
    for (int at = 0; at < 102 * 40; ++at)
        bitmap.bits.append(char(at * 7));
    const LabelSize size{.id = "4x6", .widthInches = 4, .heightInches = 6};
    for (const PrinterLanguage language : allPrinterLanguages) {
        std::vector<QueueLanguageOptions> options{{.language = language}, {.language = language, .darkness = 10}};
        for (const MediaMode media : allMediaModes)
            options.push_back({.language = language, .media = media});
        for (const QueueLanguageOptions& option : options) {
            const QByteArray label = LabelEncoder::encode(bitmap, size, option.clamped(), 2).bytes();
            SCOPED_TRACE(label.left(60).toStdString());
            EXPECT_EQ(verdict(label), "");
            sim::SimulatedPrinter printer;
            printer.exchange(label);
            EXPECT_THAT(printer.errors(), testing::IsEmpty());
            EXPECT_EQ(printer.labelCount(), 2);
        }
    }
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
