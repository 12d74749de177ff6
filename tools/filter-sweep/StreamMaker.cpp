#include "filter-sweep/StreamMaker.h"

#include "printer-sim/SimulatedPrinter.h"

namespace corvane::sweep {

namespace {

/// What a neighbour would like the printer to do: settings, its network, tools, files, replies, a restart.
const QByteArrayList reaching{
    "SET PEEL ON",
    "SET CUTTER ON",
    "SET RIBBON OFF",
    "SET HEAD ON",
    "SET REPRINT ON",
    "SET GAP 5",
    "LIMIT DENSITY OFF",
    "LIMITFEED 40 mm",
    "COUNTRY 049",
    "INITIALPRINTER",
    "NET IP 10.9.9.9,255.255.255.0,10.9.9.1",
    "NET DHCP",
    "WIFI CONNECTION \"Warehouse\",\"parcels-all-day\"",
    "WIFI SETDHCP OFF",
    "WIFI SCAN",
    "SELFTEST",
    "AUTODETECT",
    "GAPDETECT",
    "BLINEDETECT",
    "OUT \"hello\"",
    "ALLCONFIG",
    "DIGNOSTIC DIGREPORT REPMACADDR",
    "\x1b!R",
    "\x1b!?",
    "~DGR:EVIL.GRF,2,1,FFFF",
    "^IDR:KEEP.GRF",
    "^JUS",
    "~JR",
    "~HS",
};

/// Pieces of label programs, well formed and not.
const QByteArrayList tsplLines{
    "SIZE 2,1",
    "GAP 2 mm,0 mm",
    "BLINE 2 mm,0 mm",
    "DENSITY 8",
    "SPEED 4",
    "DIRECTION 1,0",
    "REFERENCE 0,0",
    "CODEPAGE 1252",
    "TEXT 10,10,\"3\",0,1,1,\"Parcel 7\"",
    "TEXT 10,10,\"3\",0,1,1,\"^XA~SD ^ ~ SET\"",
    "BAR 10,10,100,4",
    "BOX 5,5,100,100,2",
    "BARCODE 10,60,\"128\",40,1,0,2,2,\"12345\"",
    "SOUND 2,100",
    "FEED 10",
    "text 1,1,\"1\",0,1,1,\"x\"",
    "PUTBMP 1,1,\"A.BMP\"",
};

const QByteArrayList zplCommands{
    "^FO10,10",
    "^FT10,40",
    "^A0N,30,30",
    "^CF0,20",
    "^FDParcel 7",
    "^FDSET PEEL ON",
    "^FD\r\nSET PEEL ON\r\n",
    "^FS",
    "^FX a comment",
    "^FX\r\nSELFTEST\r\n",
    "^BY2",
    "^BCN,40,Y,N,N",
    "^GB100,3,3",
    "^PW200",
    "^LL100",
    "^PQ1",
    "^MNY",
    "^MMT",
    "~SD15",
    "~SD15\r",
    "^LH0,0",
    "^fo1,1",
    "^XGR:KEEP.GRF,1,1",
};

const QByteArrayList strays{
    "\r\n",    "\n",   "\r",  " ",       "\t",   "@",    QByteArray(1, '\0'), "\v",      "\f",      "\x1e",
    "\x10",    "\x1b", "^",   "~",       ",",    "\"",   "BITMAP ",           "^GFB,",   "^GFA,",   "^XA",
    "^XZ",     "^FS",  "CLS", "PRINT 1", "\x7f", "\xff", "\xc3\xa9",          "~SD15\r", "^FX\r\n", "^FD",
    "^FS\r\n",
};

}

int StreamMaker::below(int bound) {
    return std::uniform_int_distribution<int>(0, bound - 1)(m_random);
}

QByteArray StreamMaker::lineEnd() {
    return chance(95) ? pick({"\r\n", "\n", "\r"}) : pick({"", " ", "\r\r\n", "\n\n", "\v"});
}

/// Mostly the right number, but now and then one more or less, a sign, a blank or a zero.
QByteArray StreamMaker::count(qsizetype right) {
    if (chance(93))
        return QByteArray::number(right);
    return pick({QByteArray::number(right + 1), QByteArray::number(std::max<qsizetype>(right - 1, 0)),
                 "+" + QByteArray::number(right), " " + QByteArray::number(right), "0", "99999999999"});
}

/// Image bytes that hold commands, line ends and prefixes among others, so that a wrong reading shows.
QByteArray StreamMaker::pixels(qsizetype size) {
    QByteArray bytes;
    while (bytes.size() < size) {
        if (chance(40))
            bytes += pick(reaching) + lineEnd();
        else if (chance(30))
            bytes += pick(strays);
        else
            bytes += char(below(256));
    }
    return bytes.left(size);
}

QByteArray StreamMaker::bitmap() {
    const int width = 1 + below(3);
    const int height = 1 + below(24);
    const QByteArray header = "BITMAP " + QByteArray::number(below(20)) + ",0," + count(width) + "," + count(height) +
                              "," + (chance(95) ? "0" : "3") + ",";
    return (chance(95) ? header : header.toLower()) + pixels(width * height + (chance(10) ? below(5) - 2 : 0)) +
           afterImage();
}

QByteArray StreamMaker::binaryGraphic() {
    const int size = 1 + below(40);
    return "^GFB," + count(size) + "," + QByteArray::number(chance(90) ? size : below(50)) + ",1," +
           pixels(size + (chance(10) ? below(5) - 2 : 0)) + afterImage();
}

/// Now and then, right after an image's last byte, a command of either language or a TSPL image.
QByteArray StreamMaker::afterImage() {
    if (!chance(12))
        return {};
    return chance(70) ? pick(reaching) + lineEnd() : bitmap();
}

QByteArray StreamMaker::textGraphic() {
    if (chance(50))
        return pick({"^GFA,2,2,1,FFFF", "^GFA,4,4,2,FF00\r\n00FF", "^GFA,2,2,1,:Z64:eJxrAAAAgQCA:51C6",
                     "^GFA,2,2,1,FF FF", "^GFA,2,2,1,\r\nSET PEEL ON\r\n"});
    const int size = 1 + below(8);
    return "^GFC," + count(size) + "," + QByteArray::number(size) + ",1," + pixels(size + (chance(20) ? 1 : 0));
}

QByteArray StreamMaker::tsplLabel() {
    QByteArray label = "SIZE 2,1" + lineEnd() + "CLS" + lineEnd();
    for (int piece = below(4); piece >= 0; --piece)
        label += spoilt(chance(30) ? bitmap() + (chance(50) ? lineEnd() : "") : pick(tsplLines) + lineEnd());
    return label + "PRINT 1" + (chance(50) ? ",1" : "") + lineEnd();
}

QByteArray StreamMaker::zplLabel() {
    QByteArray label = chance(20) ? "~SD15" : "";
    label += chance(90) ? "^XA" : "^xa";
    for (int piece = below(5); piece >= 0; --piece) {
        QByteArray field = pick(zplCommands);
        if (chance(25))
            field = "^FO0,0" + (chance(60) ? binaryGraphic() : textGraphic()) + (chance(80) ? "^FS" : "");
        label += spoilt(field) + (chance(20) ? lineEnd() : "");
    }
    return label + (chance(95) ? "^XZ" : "") + (chance(50) ? "\r\n" : "");
}

QByteArray StreamMaker::stray() {
    if (chance(2))
        return sim::firmwareImage("9.9", 100 + below(100));
    return chance(50) ? pick(strays) : pick(reaching) + lineEnd();
}

/// Now and then a piece gains a stray byte or command before it.
QByteArray StreamMaker::spoilt(QByteArray piece) {
    if (chance(5))
        piece.insert(below(int(piece.size()) + 1), stray());
    return piece;
}

QByteArray StreamMaker::stream() {
    QByteArray data;
    for (int unit = below(3); unit >= 0; --unit) {
        const int kind = below(12);
        if (kind < 4)
            data += tsplLabel();
        else if (kind < 8)
            data += zplLabel();
        else if (kind < 9)
            data += (chance(50) ? bitmap() : "^XA^FO0,0" + binaryGraphic()) + (chance(50) ? "^FS^XZ\r\n" : "");
        else if (kind < 10) // Outside a label, where some ZPL commands end only at the next one.
            data += pick({"~SD15\r", "~SD15\r\n", "^FX\r\n", "^FX note\r", "^FD", "^GFA,1,1,1,", "^GFC,1,1,1,"}) +
                    (chance(50) ? bitmap() : tsplLabel());
        else
            data += stray();
    }
    return data;
}

std::pair<QByteArray, QByteArray> StreamMaker::twoJobs() {
    const QByteArray whole = stream();
    const int cut = below(int(whole.size()) + 1);
    return {whole.left(cut), whole.mid(cut)};
}

}
