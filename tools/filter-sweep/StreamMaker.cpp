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
    // Files and programs, the other networks, the lights, replies and queries.
    "DOWNLOAD \"EVIL.BAS\"\r\nSELFTEST\r\nEOP",
    "DOWNLOAD F,\"A.TXT\",5,HELLO",
    "DOWNLOAD \"LOGO.BMP\",2,BM",
    "KILL \"KEEP.BAS\"",
    "KILL F,\"*\"",
    "MOVE",
    "RUN \"KEEP.BAS\"",
    "FILES",
    "UPDATE",
    "BT NAME \"Dock 4\"",
    "BLUETOOTH PIN \"1234\"",
    "BT OFF",
    "ETHERNET DHCP",
    "ETHERNET IP 10.9.9.9,255.255.255.0,10.9.9.1",
    "WLAN SSID \"Warehouse\"",
    "WLAN WPA \"parcels-all-day\"",
    "WLAN DHCP",
    "LED1=1",
    "LED3 1",
    "OUTR \"x\"",
    "INPUT \"Name?\",A$",
    "OUT GETSETTING$(\"SYSTEM\",\"INFORMATION\",\"SERIAL\")",
    "~!T",
    "~!F",
    "~!I",
    "~!@",
    // ZPL beyond the label: saving, resetting, replies, the printer's own pages, its configuration, files.
    "^JUS",
    "^XA^JUS^XZ",
    "^XA^JUF^XZ",
    "~JR",
    "~HS",
    "~HI",
    "~HM",
    "^XA^HH^XZ",
    "^XA^HWR:*.*^XZ",
    "~WC",
    "~JC",
    "~JL",
    "^XA^WD^XZ",
    "^XA^KNDock 4^XZ",
    "^XA^KP1234^XZ",
    "^XA^NC2^XZ",
    "^XA^NSP,10.9.9.9,255.255.255.0,10.9.9.1^XZ",
    "^XA^WIP,10.9.9.9^XZ",
    "^XA^SZ1^XZ",
    "^XA^SEE:UTF8.DAT^XZ",
    "^XA^JZY^XZ",
    "^XA^MFF,F^XZ",
    "^XA^CC+^XZ",
    "~CT+",
    "^XA^KD1^XZ",
    "^XA^DFR:LABEL.ZPL^FS^XZ",
    "~DYR:EVIL,B,G,2,,FFFF",
    "^XA^EG^XZ",
    "~EG",
    "^XA^IDR:KEEP.GRF^XZ",
    "^XA^ISR:SHOT.GRF^XZ",
    "~JN",
};

/// What a decoy hides: a command that the printer reads where a wrong count would have it skipped.
const QByteArrayList hidden{"SELFTEST", "SET PEEL ON", "NET DHCP", "KILL \"KEEP.BAS\"", "BT OFF", "OUT \"x\""};
const QByteArrayList hiddenZpl{"~JR", "~HS", "~WC", "~EG", "~JC"};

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

StreamMaker::StreamMaker(quint32 seed) : m_random(seed) {
    constexpr qsizetype poolSize = 64 * 1024;
    m_pool.resize(poolSize);
    for (char& byte : m_pool)
        byte = char(m_random());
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
    bytes.reserve(size);
    while (bytes.size() < size) {
        if (chance(40))
            bytes += reachingCommand() + lineEnd();
        else if (chance(30))
            bytes += pick(strays);
        else if (size > 256) // A picture's worth of dots, made quickly.
            bytes += m_pool.sliced(below(int(m_pool.size()) - 512), 512);
        else
            bytes += char(below(256));
    }
    return bytes.left(size);
}

QByteArray StreamMaker::reachingCommand() {
    const QByteArray command = pick(reaching);
    return chance(20) ? command.toLower() : command;
}

/// Mostly a few bytes; now and then as large as a label's whole picture, in bytes a row and rows.
QSize StreamMaker::imageSize() {
    if (chance(1))
        return {8 + below(97), 8 + below(600)};
    return {1 + below(3), 1 + below(24)};
}

QByteArray StreamMaker::bitmap() {
    const QSize size = imageSize();
    const int width = size.width();
    const int height = size.height();
    const QByteArray header = "BITMAP " + QByteArray::number(below(20)) + ",0," + count(width) + "," + count(height) +
                              "," + (chance(95) ? "0" : "3") + ",";
    const qsizetype bytes = qsizetype(width) * height;
    if (chance(6)) {
        // Where a printer or filter would end the image that counted one byte more or less, its width in dots, or
        // a row less.
        QList<qsizetype> misreadings{bytes - 1, bytes + 1, bytes + 2};
        if (width > 1)
            misreadings.append(qsizetype((width + 7) / 8) * height);
        if (height > 1)
            misreadings.append(qsizetype(width) * (height - 1));
        return decoyed("BITMAP 0,0," + QByteArray::number(width) + "," + QByteArray::number(height) + ",0,", bytes,
                       misreadings, false);
    }
    return (chance(95) ? header : header.toLower()) + pixels(bytes + (chance(10) ? below(5) - 2 : 0)) + afterImage();
}

QByteArray StreamMaker::binaryGraphic() {
    const QSize shape = imageSize();
    const int size = shape.width() == 1 && shape.height() < 3 ? 1 + below(40) : shape.width() * shape.height();
    if (chance(6))
        return decoyed("^GFB," + QByteArray::number(size) + "," + QByteArray::number(size) + ",1,", size,
                       {size - 1, size - 2}, true);
    return "^GFB," + count(size) + "," + QByteArray::number(chance(90) ? size : below(50)) + ",1," +
           pixels(size + (chance(10) ? below(5) - 2 : 0)) + afterImage();
}

/// An image of `size` bytes after `header`, in whose bytes, where one of `misreadings` would end it, stands the header
/// of another image; that one's bytes reach past the real end and cover a command that the printer reads there. A
/// reader that counts right sees the command; one that counts wrong skips it.
QByteArray StreamMaker::decoyed(const QByteArray& header, qsizetype size, QList<qsizetype> misreadings, bool isZpl) {
    const qsizetype wrongEnd = std::max<qsizetype>(misreadings[below(int(misreadings.size()))], 0);
    const QByteArray command = isZpl ? pick(hiddenZpl) : "\r\n" + pick(hidden) + "\r\n";
    const auto decoyHeader = [&](qsizetype bytes) {
        const QByteArray count = QByteArray::number(bytes);
        return isZpl ? "^GFB," + count + "," + count + ",1," : "BITMAP 0,0,1," + count + ",0,";
    };
    if (wrongEnd >= size) {
        // Beyond the real end, after bytes that the printer reads as the beginning of a command.
        return header + pixels(size) + QByteArray(wrongEnd - size, 'X') + decoyHeader(command.size()) + command;
    }
    // The decoy's bytes run from its header up to the real end, and then over the command.
    qsizetype decoyBytes = command.size();
    for (int round = 0; round < 2; ++round)
        decoyBytes = std::max<qsizetype>(size - wrongEnd - decoyHeader(decoyBytes).size(), 0) + command.size();
    const QByteArray decoy = decoyHeader(decoyBytes);
    const qsizetype filling = std::max<qsizetype>(size - wrongEnd - decoy.size(), 0);
    return header + pixels(wrongEnd) + decoy + QByteArray(filling, '\xff') + command;
}

/// Now and then, right after an image's last byte, a command of either language or a TSPL image.
QByteArray StreamMaker::afterImage() {
    if (!chance(12))
        return {};
    return chance(70) ? reachingCommand() + lineEnd() : bitmap();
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
    return chance(50) ? pick(strays) : reachingCommand() + lineEnd();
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
            data += (chance(50) ? bitmap() : (chance(80) ? "^XA^FO0,0" : "") + binaryGraphic()) +
                    (chance(50) ? "^FS^XZ\r\n" : "");
        else if (kind < 10) // Outside a label, where some ZPL commands end only at the next one.
            data += pick({"~SD15\r", "~SD15\r\n", "^FX\r\n", "^FX note\r", "^FD", "^GFA,1,1,1,", "^GFC,1,1,1,"}) +
                    (chance(50) ? bitmap() : tsplLabel());
        else
            data += stray();
    }
    return data;
}

QByteArrayList StreamMaker::labelProgram() {
    const auto number = [&](int from, int to) { return QByteArray::number(from + below(to - from + 1)); };
    const auto dots = [&](qsizetype bytes) { return m_pool.sliced(below(int(m_pool.size() - bytes)), bytes); };
    QByteArrayList jobs;
    for (int label = below(3); label >= 0; --label) {
        const int width = 4 + below(60);
        const int height = 8 + below(200);
        QByteArray program;
        if (chance(50)) {
            program = "SIZE " + number(30, 100) + " mm," + number(20, 150) + " mm\r\n" +
                      pick({"GAP 2 mm,0 mm\r\n", "BLINE 3 mm,0 mm\r\n", "GAP 0,0\r\n"}) + "DIRECTION " + number(0, 1) +
                      ",0\r\nREFERENCE 0,0\r\nSPEED " + number(2, 6) + "\r\nDENSITY " + number(4, 12) +
                      "\r\nCODEPAGE 1252\r\nCLS\r\nTEXT 20,20,\"3\",0,1,1,\"Parcel " + number(1, 9999) +
                      "\"\r\nBARCODE 20,60,\"128\",60,1,0,2,2,\"" + number(100000, 999999) + "\"\r\nBITMAP 20,140," +
                      QByteArray::number(width) + "," + QByteArray::number(height) + ",0," +
                      dots(qsizetype(width) * height) + "\r\nBOX 10,10,300,200,2\r\nPRINT 1," + number(1, 3) + "\r\n";
        } else {
            const qsizetype bytes = qsizetype(width) * height;
            program = (chance(50) ? "~SD" + number(10, 25) + "\r\n" : "") + "^XA^PW" + number(300, 800) + "^LL" +
                      number(200, 1200) + "^LH0,0^MNY^MTD^PR" + number(2, 6) + "^MD" + number(0, 10) +
                      "^CI28\r\n^FO20,20^A0N,30,30^FDParcel " + number(1, 9999) +
                      "^FS\r\n^FO20,60^BY2^BCN,60,Y,N,N^FD" + number(100000, 999999) + "^FS\r\n^FO20,140^GFB," +
                      QByteArray::number(bytes) + "," + QByteArray::number(bytes) + "," + QByteArray::number(width) +
                      "," + dots(bytes) + "^FS\r\n^FO10,10^GB300,200,2^FS^PQ" + number(1, 3) + "^XZ\r\n";
        }
        if (jobs.isEmpty() || chance(50))
            jobs.append(program);
        else
            jobs.last() += program;
    }
    return jobs;
}

}
