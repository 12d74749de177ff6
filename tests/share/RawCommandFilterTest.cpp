#include "share/RawCommandFilter.h"

#include "kit/Sandbox.h"
#include "label/LabelEncoder.h"
#include "link/PrinterCommands.h"
#include "printer-sim/SimulatedPrinter.h"
#include "share/AllowedCommands.h"
#include "share/DeniedCommands.h"
#include "share/RawStreamReader.h"
#include "share/RelayAction.h"

namespace corvane::test {

namespace {

using Kind = RawCommandFilter::Refusal::Kind;

/// "" when the data may go; else the kind of refusal and the name that it gives: "denied SET", "image ^GFB".
QString verdict(const QByteArray& data, const RawCommandFilter::Caps& caps = {}) {
    static const std::map<Kind, QString> kinds{{Kind::denied, "denied"},         {Kind::unknown, "unknown"},
                                               {Kind::misplaced, "misplaced"},   {Kind::mixed, "mixed"},
                                               {Kind::afterImage, "afterImage"}, {Kind::image, "image"},
                                               {Kind::unfinished, "unfinished"}, {Kind::expression, "expression"},
                                               {Kind::copies, "copies"},         {Kind::labels, "labels"},
                                               {Kind::lasting, "lasting"},       {Kind::printing, "printing"},
                                               {Kind::paper, "paper"},           {Kind::time, "time"}};
    const auto refusal = RawCommandFilter::check(data, caps);
    return refusal ? kinds.at(refusal->kind) + ' ' + refusal->name : "";
}

void expectVerdicts(std::initializer_list<std::pair<QByteArray, QString>> cases) {
    for (const auto& [data, expected] : cases)
        EXPECT_EQ(verdict(data), expected) << data.toPercentEncoding(" ,^~\"").toStdString();
}

// After an image's last byte the printer begins a new command; inside a ZPL command it reads on to the next "^" or
// "~" whatever line ends come between; and what it reads as a new image takes its bytes from wherever they come.
TEST(RawCommandFilter, ReadsWhereThePrinterBeginsACommandAfterAnImageAndInsideZpl) {
    const QByteArray hidden = "^FS\r\nSET PEEL ON\r\n";
    expectVerdicts({
        {"^XA^GFB,1,1,1,\x01SET PEEL ON\r\n^XZ", "afterImage ^GFB"},
        {"^XA^FO0,0^GFB,1,1,1,\x01NET IP 10.9.9.9,255.255.255.0,10.9.9.1\r\n^XZ", "afterImage ^GFB"},
        {"^XA^GFB,1,1,1,\x01" + sim::firmwareImage("9.9", 200) + "^XZ", "afterImage ^GFB"},
        {"^XA^GFB,1,1,1,\x01SELFTEST\r\nGAPDETECT\r\n^XZ", "afterImage ^GFB"},
        {"CLS\r\nBITMAP 0,0,1,1,0,\x01^XA^JUS^XZ", "afterImage BITMAP"},

        {"~SD15\rBITMAP 0,0,1," + QByteArray::number(hidden.size()) + ",0," + hidden, "mixed ~SD"},
        {"^FX label 7\r\nBITMAP 0,0,1," + QByteArray::number(hidden.size()) + ",0," + hidden, "mixed ^FX"},
        {"^FD\r\nBITMAP 0,0,1,11,0,^JUS\r\nKILL\r\n", "misplaced ^FD"},
        {"^GFA,1,1,1,\r\nBITMAP 0,0,1,19,0," + hidden, "misplaced ^GF"},
        {"^XA^FO0,0^GFC,1,1,1,\r\nBITMAP 0,0,1,19,0," + hidden, "image ^GFC"},
        {"^XA^FO0,0^FDParcel\r\nSET PEEL ON\r\n^FS^XZ", "mixed ^FD"},

        // The two-job split: a BITMAP header after ^GFB bytes would take the next job's beginning for its image.
        {"^XA^FO0,0^GFB,1,1,1,\x01"
         "BITMAP 0,0,1,40,0,",
         "afterImage ^GFB"},
        {"^GFB,1,1,1,\x01"
         "BITMAP 0,0,1,40,0,",
         "misplaced ^GF"},
        // Outside a label the printer reads ^GFB as text, and one that counts its bytes anywhere reads the line after
        // them as a command: what reads as harmless text one way is a setting the other.
        {"^GFB,5,5,1,abcdeSET PEEL ON\r\n^XA^XZ", "misplaced ^GF"},
        {"CLS\r\nBITMAP 0,0,1,40,0,", "unfinished BITMAP"},
    });
}

TEST(RawCommandFilter, NamesTheFirstCommandThatReachesPastTheLabel) {
    expectVerdicts({
        {"CLS\r\nset tear on\r\n", "denied SET"},
        {" \t download \"a\"\r\n", "denied DOWNLOAD"},
        {"CLS\rINITIALPRINTER\r", "denied INITIALPRINTER"},
        {QByteArray("CLS\r\n@\0SET TEAR ON\r\n", 20), "denied SET"},
        {"KILL\"*\"\r\n", "denied KILL"},
        {"OUT\"x\"\r\n", "denied OUT"},
        {"GETSETTING$(\"SYSTEM\")\r\n", "denied GETSETTING$"},
        {"LED1=0\r\n", "denied LED1"},
        {"^XA^jus^XZ", "denied ^JU"},
        {"^XA^FD~HS^FS^XZ", "denied ~HS"},
        {"^XA^FDa\x1b!R^FS^XZ", "denied ESC command"},
        {"^XA\x1eJUS^XZ", "denied RS command"},
        {"\x10JR", "denied DLE command"},
        {"TEXT 1,1,\"3\",0,1,1,\"~!T\"\r\n", "denied ~!"},
        {"TEXT 1,1,\"3\",0,1,1,\"\x1b!R\"\r\n", "denied ESC command"},
        {"^XA^CC+^XZ+XA+JUS+XZ", "denied ^CC"},
        {"SET x\n^JU", "denied SET"},
    });
}

// Whatever is not known to be part of a label is refused, where a label has it or not.
TEST(RawCommandFilter, LetsGoOnlyTheCommandsThatALabelNeedsWhereItNeedsThem) {
    expectVerdicts({
        {"CLS\r\nSETTING 1\r\n", "unknown SETTING"},
        {"CLS\r\nPUTBMP 10,10,\"LOGO.BMP\"\r\n", "unknown PUTBMP"},
        {"CLS\r\nDELAY 86400000\r\nPRINT 1\r\n", "unknown DELAY"},
        {"\xC5\xBF"
         "et x\r\n",
         "unknown 0xc5"},
        {"CLS\r\n\vSET PEEL ON\r\n", "unknown 0x0b"},
        {"\fSET PEEL ON\r\n", "unknown 0x0c"},
        {"CLS,1\r\n", "unknown CLS,"},
        {"TEXT\t1,1,\"3\",0,1,1,\"x\"\r\n", "unknown TEXT0x09"},
        {"^XA^QQ1^XZ", "unknown ^QQ"},
        {"^XA^A@N,20,20,E:FONT.TTF^FDx^FS^XZ", "unknown ^A@"},
        {"^FO0,0^FDx^FS", "misplaced ^FO"},
        {"^XZ", "misplaced ^XZ"},
        {"^XA^FO0,0^XA^XZ", "misplaced ^XA"},
        {"^XA\r\nSET PEEL ON\r\n^XZ", "denied SET"},
        {"^XA\r\nCLS\r\n^XZ", "mixed ^XA"},
        {"TEXT 1,1,\"3\",0,1,1,^XA\"^XZ\"\r\n", "mixed TEXT"},
        {"^XA^FO10,10\rCLS\n^FS^XZ", "mixed ^FO"},
        {"^XA^FO10,10\xC3\xA9^FS^XZ", "unknown 0xc3"},
    });
}

// A string in quotes is what the printer prints: a "^" or "~" there is a label's text. Outside one it is read as a
// command, and inside one a "~" that reaches past the label too, which a printer may act on as it comes.
TEST(RawCommandFilter, ReadsATsplStringAsTheTextThatItPrints) {
    expectVerdicts({
        {"TEXT 10,10,\"3\",0,1,1,\"~Apple\"\r\n", ""},
        {"TEXT 10,10,\"3\",0,1,1,\"5^Ab\"\r\n", ""},
        {"BARCODE 10,60,\"128\",48,1,0,2,2,\"A~B^C9\"\r\n", ""},
        {"QRCODE 10,10,L,4,A,0,\"^XA^FDx^FS^XZ\"\r\n", ""},
        {"TEXT 1,1,\"3\",0,1,1,\"say \\[\"]hi\\[\"] ^XA\"\r\n", ""},
        {"TEXT 1,1,\"3\",0,1,1,\"5\\[\"]^Ab\"\r\n", ""},
        {"TEXT 1,1,\"3\",0,1,1,\"x\",^XA\r\n", "mixed TEXT"},
        {"TEXT 1,1,\"3\",0,1,1,\"x\"~Apple\r\n", "mixed TEXT"},
        {"REM \"^XA\"\r\n", "mixed REM"},
        {"CLS ~JR\r\n", "denied ~JR"},
        {"TEXT 1,1,\"3\",0,1,1,\"~JR\"\r\n", "denied ~JR"},
        {"TEXT 1,1,\"3\",0,1,1,\"^JUF ^XA\"\r\n", ""},
        {"TEXT 1,1,\"3\",0,1,1,\"AB~CD\"\r\n", "denied ~CD"},
        {"BARCODE 10,60,\"128\",48,1,0,2,2,\"~!T\"\r\n", "denied ~!"},
        {"TEXT 1,1,\"3\",0,1,1,\"\x1b!R\"\r\n", "denied ESC command"},
    });
}

// Outside a label the printer reads ^GFB as text up to the next command, so the reader does too, whatever a judge lets
// go: a judge that let ^GF stand anywhere would otherwise pass bytes that the printer reads as text and commands.
TEST(RawCommandFilter, ReadsAnImageOfBytesOnlyInsideALabelWhateverTheJudge) {
    const auto lettingAllGo = [](const RawStreamReader::Command&) {
        return std::optional<RawCommandFilter::Refusal>();
    };
    const auto readBy = [&](const QByteArray& data) {
        const auto refusal = RawStreamReader::read(data, lettingAllGo);
        return refusal ? refusal->name : QString();
    };
    const QByteArray bytes = "\x01\x02\x03\x04\x05";
    EXPECT_EQ(readBy("^XA^FO0,0^GFB,5,5,1," + bytes + "^FS^XZ"), "");
    EXPECT_EQ(readBy("^GFB,5,5,1," + bytes + "^XA^XZ"), "0x01");
}

TEST(RawCommandFilter, SkipsImagesByTheirCountAndRefusesHeadersInAnyOtherForm) {
    const QByteArray noise("\x1B^JU\r\nSET TEAR ON\r\n~HS\xFF", 22);
    expectVerdicts({
        {"CLS\r\nBITMAP 0,0,2,11,0," + noise + "\r\nPRINT 1\r\n", ""},
        {"CLS\r\nbitmap 0,0,2,11,1," + noise + "PRINT 1\r\n", ""},
        {"CLS\rBITMAP 0,0,2,11,2," + noise + "\rPRINT 1\r", ""},
        {"^XA\r\n^FO0,0^GFB,22,22,2," + noise + "^FS\r\n^XZ", ""},
        {"^XA^FO0,0^gfb,22,22,2," + noise + "\r\n^FS^XZ", ""},
        {"^XA^FO0,0^GFA,4,4,2,FF00\r\n00FF\r\n^FS^XZ", ""},
        {"^XA^FO0,0^GFA,3,3,1,:Z64:eJxrAAAAgQCA:51C6^FS^XZ", ""},
        {"^XA^FO0,0^GFC,3,3,1,\x01\x02\x03^FS^XZ", ""},
        {"^XA^FO0,0^GFA,4,4,2,,\r\n!^FS^XZ", ""},
        {"^XA^FO0,0^GFA,20,20,10,gF\r\n:^FS^XZ", ""},
        // A printer that counts a picture's bytes reads what comes after them as commands.
        {"^XA^FO0,0^GFA,1,1,1,FF\r\nINITIALPRINTER\r\n^FS^XZ", "image ^GFA"},
        {"^XA^FO0,0^GFA,2,2,1,IFSELFTEST^FS^XZ", "image ^GFA"},
        {"^XA^FO0,0^GFA,2,2,1,:Z64:eJxrAAAAgQCA:51C6SELFTEST^FS^XZ", "image ^GFA"},
        {"^XA^FO0,0^GFA,2,2,0,FFFF^FS^XZ", "image ^GFA"},
        {"^XA^FO0,0^GFA,8,8,1,FF^FS^XZ\r\nSELFTEST\r\n", "image ^GFA"},

        {"BITMAP 0,0,1,3,0,abcBITMAP 0,0,+1,3,0,defPRINT 1\r\n", "image BITMAP"},
        {"BITMAP 0,0, 1,3,0,abc\r\n", "image BITMAP"},
        {"BITMAP\t0,0,1,3,0,abc\r\n", "image BITMAP"},
        {"BITMAP  0,0,1,3,0,abc\r\n", "image BITMAP"},
        {"BITMAP 0,0,0,3,0,\r\n", "image BITMAP"},
        {"BITMAP 0,0,1,3,3,abc\r\n", "image BITMAP"},
        {"BITMAP 0,0,4001,1,0," + QByteArray(4001, 'x'), "image BITMAP"},
        {"BITMAP 0,0,1,32001,0," + QByteArray(32001, 'x'), "image BITMAP"},
        {"BITMAP " + QByteArray(40, '0') + ",0,1,3,0,abc\r\n", "image BITMAP"},
        {"BITMAPX 0,0,1,3,0,abc\r\n", "unknown BITMAPX"},
        {"^XA^GFB,+3,3,1,abc^XZ", "image ^GFB"},
        {"^XA^GFB,0,0,1,^XZ", "image ^GFB"},
        {"^XA^GFB,4,4," + QByteArray(39, '1') + ",\x01\x01\x01\x01^XZ", "image ^GFB"},
        {"^XA^GFA, 3,3,1,FFF^FS^XZ", "image ^GFA"},
        {"^XA^GFA,3,3,1,FF F^FS^XZ", "image ^GFA"},
        {"^XA^GFC,3,3,1,ab^FS^XZ", "image ^GFC"},
        {"^XA^GFC,3,3,1,abcd^FS^XZ", "image ^GFC"},
        {"^XA^GFX,3,3,1,abc^FS^XZ", "image ^GF"},
    });
}

// The printer reads one stream: what the data leaves unfinished, it finishes with the next job's beginning.
TEST(RawCommandFilter, RefusesDataThatEndsInsideAnImageACommandOrALabel) {
    expectVerdicts({
        {"BITMAP 0,0,1,26,0,", "unfinished BITMAP"},
        {"CLS\r\nBITMAP 0,0,2,3,0,abcde", "unfinished BITMAP"},
        {"CLS\r\nBITMAP 0,0,2,3,0,abcdef", ""},
        {"^XA^GFB,24,24,1,", "unfinished ^GFB"},
        {"^XA^FO0,0^GFB,3,3,1,ab", "unfinished ^GFB"},
        {"^XA^FO0,0^GFB,3,3,1,abc", "unfinished ^XA"},
        {"^XA^FO0,0^GFA,3,3,1,FFF", "unfinished ^GF"},
        {"^XA^FO0,0^FDParcel", "unfinished ^FD"},
        {"^XA^FO0,0", "unfinished ^FO"},
        {"^XA^FO0,0^FDx^FS", "unfinished ^XA"},
        {"^XA^", "unfinished ^"},
        {"~SD15", "unfinished ~SD"},
        {"CLS\r\nPRINT 1", "unfinished PRINT"},
        {"~SD15\n^XA^XZ", ""},
    });
}

// Each entry of the table, in the form in which the printer reads it.
TEST(RawCommandFilter, RefusesEveryCommandOfTheDeniedTableByItsName) {
    using Form = RawCommandFilter::DeniedCommand::Form;
    for (const RawCommandFilter::DeniedCommand& command : RawCommandFilter::deniedCommands()) {
        const QByteArray spelling(command.spelling.data(), qsizetype(command.spelling.size()));
        QByteArray data;
        switch (command.form) {
        case Form::control: data = "^XA" + spelling + "XA^XZ"; break;
        case Form::code: data = "^XA^FO0,0" + spelling.toLower() + "1^FS^XZ"; break;
        case Form::word: data = "SIZE 2,1\r\nCLS\r\n " + spelling.toLower() + "=1\r\nPRINT 1\r\n"; break;
        }
        EXPECT_EQ(verdict(data), "denied " + QString::fromLatin1(command.name)) << data.toStdString();
    }
}

// The two tables must not meet: a command on both would be let go by one reading and refused by the other.
TEST(RawCommandFilter, AllowsNoCommandThatItDenies) {
    for (const RawCommandFilter::AllowedCommand& command : RawCommandFilter::allowedCommands()) {
        const QByteArray spelling(command.spelling.data(), qsizetype(command.spelling.size()));
        if (command.form == RawCommandFilter::AllowedCommand::Form::word)
            EXPECT_FALSE(verdict("CLS\r\n" + spelling + "\r\n").startsWith("denied")) << spelling.toStdString();
        else if (spelling != "^XA")
            EXPECT_FALSE(verdict("^XA" + spelling.leftJustified(3, '0') + "\n^XZ").startsWith("denied"))
                << spelling.toStdString();
    }
}

// Raw printing allowed alone does what none of the switches that the owner left off would.
TEST(RawCommandFilter, RefusesWhatTheOwnersSwitchesSend) {
    QByteArrayList switched{*RelayAction::payload(RelayAction::printConfig, {}, 203),
                            *RelayAction::payload(RelayAction::identify, {}, 203), restartCommand()};
    for (const auto& mode : RelayAction::calibrateModes)
        switched.append(*RelayAction::payload(RelayAction::calibrate, QString(mode.mode), 203));
    for (const QByteArray& payload : switched)
        EXPECT_TRUE(verdict(payload).startsWith("denied")) << payload.toStdString();
}

// Label programs as label software writes them, and as people type them into the raw printing of the settings window,
// pass unchanged.
TEST(RawCommandFilter, PassesLabelProgramsOfBothLanguages) {
    expectVerdicts({
        {"SIZE 4,6\r\nGAP 2 mm,0 mm\r\nDENSITY 8\r\nSPEED 4\r\nDIRECTION 1,0\r\nREFERENCE 0,0\r\nOFFSET 0 mm\r\n"
         "SHIFT 0\r\nCODEPAGE 1252\r\nCLS\r\nBITMAP 0,0,1,2,0,\x1e\x10\r\nTEXT 10,10,\"3\",0,1,1,\"Box 4 ~ 50%\"\r\n"
         "BARCODE 10,60,\"128\",80,1,0,2,2,\"0012345\"\r\nQRCODE 300,60,L,4,A,0,\"https://example.com/t/1\"\r\n"
         "BOX 5,5,790,1190,3\r\nBAR 10,200,700,4\r\nREVERSE 10,300,200,40\r\nPRINT 1,1\r\nSOUND 5,200\r\n",
         ""},
        {"SIZE 2,1\nBLINE 2 mm,0 mm\nCLS\nTEXT 10,10,\"2\",0,1,1,\"Pick 12\"\nPRINT 1\nFEED 10\nHOME\n", ""},
        {"size 50 mm,30 mm\r\ncls\r\ntext 10,10,\"1\",0,1,1,\"lower case\"\r\nprint 1\r\n", ""},
        {"^XA^MNY^MMT^PW812^LL1218^FO0,0^GFA,2,2,1,:Z64:eJxrAAAAgQCA:51C6^FS^PQ1^XZ", ""},
        {"^XA^PW400^LL200^FO50,50^GFA,60,60,10,,\r\n:\r\ngF\r\nFFFFFFFFFF0000000000\r\n!\r\nK0L1,\r\n^FS^XZ\r\n", ""},
        {"~SD15^XA~TA000~JSN^LT0^MNW^MTT^PON^PMN^LH0,0^JMA^PR4,4^MD10^LRN^CI28^XZ", ""},
        {"^XA^MCY^PMN^PW812^LL1218^LS0^FWN^FO20,20^ADN,36,20^FDFrom: Depot 3^FS^XZ", ""},
        {"^FX Shipping label, made by hand\r\n^XA\r\n^CF0,40\r\n^FO50,50^A0N,40,40^FB400,2,0,L^FDParcel 7^FS\r\n"
         "^FO50,120^BY2^BCN,80,Y,N,N^FD123456^FS\r\n^FO50,250^GB700,3,3^FS\r\n^FO400,300^BQN,2,6^FDQA,track 1^FS\r\n"
         "^FO50,400^FH^FDCaf_C3_A9 \xC3\xA9^FS\r\n^FO0,0^XGR:LOGO.GRF,1,1^FS\r\n^PQ2,0,1,Y^XZ\r\n",
         ""},
    });
}

// A job that this computer renders gets at most 999 copies of a label and 10,000 labels; a raw job is held to the same,
// in either language and however it spells its count.
TEST(RawCommandFilter, HoldsARawJobToTheCapsOfAJobThatThisComputerRenders) {
    const QByteArray label = "SIZE 2,1\r\nCLS\r\nTEXT 10,10,\"3\",0,1,1,\"x\"\r\n";
    const QByteArray zpl = "^XA^FO10,10^FDx^FS";
    expectVerdicts({
        {label + "PRINT 1,9999\r\n", "copies PRINT"},
        {label + "PRINT 9999\r\n", "copies PRINT"},
        {label + "PRINT 2,500\r\n", "copies PRINT"},
        {label + "PRINT 000000000001,99999999999999999999\r\n", "copies PRINT"},
        {label + "print 999\r\n", ""},
        {label + "PRINT 3,333\r\n", ""},
        {zpl + "^PQ9999^XZ", "copies ^PQ"},
        {zpl + "^PQ10,0,100,Y^XZ", "copies ^PQ"},
        {zpl + "^pq99999999999999^XZ", "copies ^PQ"},
        {zpl + "^PQ999,0,1,Y^XZ", ""},
        {zpl + "^PQ,0,0,N^XZ", ""},
        {(label + "PRINT 1\r\n").repeated(10'000), ""},
        {(label + "PRINT 1\r\n").repeated(10'001), "labels PRINT"},
        {(zpl + "^XZ").repeated(10'001), "labels ^XZ"},
        {(label + "PRINT 1\r\n").repeated(5'000) + (zpl + "^XZ").repeated(5'001), "labels ^XZ"},
    });
}

// Where raw data must share the printer, what comes out of it is counted, every copy of every label: a few bytes of
// counts would otherwise hold the printer for hours.
TEST(RawCommandFilter, CountsEveryLabelThatComesOutAgainstTheLabelsThatMayPrintAtOnce) {
    const QByteArray label = "SIZE 2,1\r\nCLS\r\nTEXT 10,10,\"3\",0,1,1,\"x\"\r\n";
    const QByteArray zpl = "^XA^FO10,10^FDx^FS";
    const RawCommandFilter::Caps five{.printed = 5};
    const std::pair<QByteArray, QString> cases[] = {
        {label + "PRINT 1,5\r\n", ""},
        {label + "PRINT 1,6\r\n", "printing PRINT"},
        {label + "PRINT 2,3\r\n", "printing PRINT"},
        {label + "PRINT 1,999\r\n", "printing PRINT"},
        {label + "PRINT 1,9999\r\n", "copies PRINT"},
        {label + "PRINT 2\r\nPRINT 3\r\n", ""},
        {label + "PRINT 999\r\n" + QByteArray("PRINT 999\r\n").repeated(9'999), "printing PRINT"},
        {(label + "PRINT 1\r\n").repeated(6), "printing PRINT"},
        {zpl + "^PQ5^XZ", ""},
        {zpl + "^PQ6^XZ", "printing ^XZ"},
        {zpl + "^PQ3,0,2,Y^XZ", "printing ^XZ"},
        {zpl + "^PQ2^XZ" + zpl + "^XZ" + zpl + "^PQ2^XZ", ""},
        {zpl + "^PQ2^XZ" + zpl + "^XZ" + zpl + "^PQ3^XZ", "printing ^XZ"},
        {(zpl + "^XZ").repeated(6), "printing ^XZ"},
        // The count of one label is not carried to the next.
        {zpl + "^PQ4^XZ" + zpl + "^XZ", ""},
        {label + "PRINT 1,4\r\n" + zpl + "^XZ", ""},
        {label + "PRINT 1,4\r\n" + zpl + "^XZ" + label + "PRINT 1\r\n", "printing PRINT"},
    };
    for (const auto& [data, expected] : cases) {
        EXPECT_EQ(verdict(data, five), expected) << data.toPercentEncoding(" ,^~\"").toStdString();
        // Data that need not share the printer is held only to the caps of a job.
        if (expected.startsWith("printing"))
            EXPECT_EQ(verdict(data), "") << data.toPercentEncoding(" ,^~\"").toStdString();
    }
    const QString sentence = RawCommandFilter::message({.kind = Kind::printing, .name = "PRINT"}, five);
    EXPECT_TRUE(sentence.contains("more than 5 labels by “PRINT”")) << sentence.toStdString();
}

// The printer works out an expression where a label states a value: what it knows (GETSETTING$), its clock and
// counters, or strings joined. Where the printer reads a literal, so does the filter.
TEST(RawCommandFilter, RefusesAnExpressionWhereALabelStatesAValue) {
    const QByteArray text = "TEXT 10,10,\"3\",0,1,1,";
    expectVerdicts({
        {text + "GETSETTING$(\"SYSTEM\",\"INFORMATION\",\"SERIAL\")\r\n", "expression TEXT"},
        {text + "\"SN \"+GETSETTING$(\"SYSTEM\",\"INFORMATION\",\"SERIAL\")\r\n", "expression TEXT"},
        {text + "\"A\";\"B\"\r\n", "expression TEXT"},
        {text + "DATE$\r\n", "expression TEXT"},
        {text + "\"unended\r\n", "expression TEXT"},
        {"BARCODE 10,60,\"128\",40,1,0,2,2,STR$(YEAR)\r\n", "expression BARCODE"},
        {"PRINT YEAR\r\n", "expression PRINT"},
        {"PRINT 1,A\r\n", "expression PRINT"},
        {"PRINT -1\r\n", "expression PRINT"},
        {"PRINT\r\n", "expression PRINT"},
        {"SPEED 2+2\r\n", "expression SPEED"},
        {"DENSITY (8)\r\n", "expression DENSITY"},
        {"SIZE 4*2,6\r\n", "expression SIZE"},
        {"^XA^FDx^FS^PQ1A^XZ", "expression ^PQ"},
        // What the printer keeps and does not report could not be put back after the job; label software sends the
        // printer's own.
        {"^XA^JMB^FO1,1^FDx^FS^XZ", "lasting ^JM"},
        {"^XA^jma^JM^FO1,1^FDx^FS^XZ", ""},
        // Literals as label software writes them: escaped quotes, commas inside text, units, options, names.
        {text + "\"a \\[\"]quoted\\[\"], and 1+1\"\r\n", ""},
        {"SIZE 57 mm, 19 mm\r\nGAP 2 mm,0 mm\r\nOFFSET -1.5 mm\r\nSPEED 1.5\r\nCODEPAGE UTF-8\r\n", ""},
        {"QRCODE 10,10,L,5,A,0,M2,S7,\"x\"\r\nDMATRIX 10,110,400,400,x10,\"D\"\r\nREM GETSETTING$(1)+2\r\n", ""},
    });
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

TEST(RawCommandFilter, EveryKindOfRefusalHasItsOwnSentence) {
    EXPECT_EQ(RawCommandFilter::message({.kind = Kind::denied, .name = "SET"}),
              "Refused: the data contains “SET”, which changes printer settings or asks the printer for a reply.");
    QStringList sentences;
    for (const Kind kind :
         {Kind::denied, Kind::unknown, Kind::misplaced, Kind::mixed, Kind::afterImage, Kind::image, Kind::unfinished,
          Kind::expression, Kind::copies, Kind::labels, Kind::lasting, Kind::printing, Kind::paper, Kind::time}) {
        const QString sentence = RawCommandFilter::message({.kind = kind, .name = "^GFB"});
        EXPECT_TRUE(sentence.startsWith("Refused: the data")) << sentence.toStdString();
        EXPECT_TRUE(sentence.contains("“^GFB”")) << sentence.toStdString();
        sentences.append(sentence);
    }
    sentences.removeDuplicates();
    EXPECT_EQ(sentences.size(), 14);
}

// The largest body that the relay takes, whatever it holds, is read to its end: a reading that went back over the data
// would take hours here, far past the test's time-out. How fast it reads is measured by `corvane-benchmark filter`.
TEST(RawCommandFilter, ReadsTheLargestBodyInOnePass) {
    const QByteArray line = "TEXT 10,10,\"3\",0,1,1,\"Parcel 1234567\"\r\n";
    const QByteArray field = "^FO10,10^A0N,30,30^FDParcel 1234567^FS";
    const QByteArray bodies[] = {
        line.repeated(8 * 1024 * 1024 / line.size()),
        "^XA" + field.repeated(8 * 1024 * 1024 / field.size() - 1) + "^XZ",
        "CLS\r\nBITMAP 0,0,4000,2097,0," + QByteArray(4000 * 2097, '\x1b') + "\r\nPRINT 1\r\n",
        "^XA^FX" + QByteArray(8 * 1024 * 1024 - 10, 'x') + "^XZ",
        // Hundreds of thousands of commands, each of which ends only where the next begins.
        "^XA" + QByteArray("^FX^FS").repeated(2 * 1024 * 1024 / 6) + "^XZ",
    };
    for (const QByteArray& body : bodies)
        EXPECT_EQ(verdict(body), "") << body.left(20).toStdString();
    EXPECT_EQ(verdict(QByteArray(8 * 1024 * 1024, 'A')), "unknown " + QString(24, u'A'));
}

}

}
