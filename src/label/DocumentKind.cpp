#include "label/DocumentKind.h"

#include "core/EnumNames.h"

#include <QRegularExpression>

#include <algorithm>
#include <string_view>

namespace corvane {

namespace {

using namespace std::string_view_literals;

constexpr qsizetype headLength = 1024;

constexpr std::pair<DocumentKind, std::string_view> signatures[] = {
    {DocumentKind::pdf, "%PDF-"sv},         {DocumentKind::pwgRaster, "RaS2"sv},
    {DocumentKind::urf, "UNIRAST\0"sv},     {DocumentKind::png, "\x89PNG\r\n\x1A\n"sv},
    {DocumentKind::jpeg, "\xFF\xD8\xFF"sv},
};

constexpr EnumName<DocumentKind> names[] = {
    {DocumentKind::pdf, "PDF"},   {DocumentKind::pwgRaster, "PWG raster"},
    {DocumentKind::urf, "URF"},   {DocumentKind::png, "PNG"},
    {DocumentKind::jpeg, "JPEG"}, {DocumentKind::tspl, "TSPL"},
    {DocumentKind::zpl, "ZPL"},   {DocumentKind::unknown, "unknown"},
};

constexpr EnumName<DocumentKind> extensions[] = {
    {DocumentKind::pdf, "pdf"}, {DocumentKind::pwgRaster, "pwg"}, {DocumentKind::urf, "urf"},
    {DocumentKind::png, "png"}, {DocumentKind::jpeg, "jpg"},      {DocumentKind::tspl, "tspl"},
    {DocumentKind::zpl, "zpl"}, {DocumentKind::unknown, "bin"},
};

/// What editors and drivers put before the first command: a byte-order mark, padding and blank lines.
QString withoutPadding(QString head) {
    static const QRegularExpression padding(R"(\A(?:\xEF\xBB\xBF)?[\s\x00\x10]*)");
    return head.remove(padding);
}

bool isZpl(const QString& head) {
    // A command comes first, or a format opens after a preamble such as "CT~~CD,~CC^~CT~".
    static const QRegularExpression rule(R"(\A[\^~][A-Z]{2}|\A[\s -~]*?(?i:\^XA)\s*[\^~])");
    return rule.match(head).hasMatch();
}

bool isTspl(const QString& head) {
    static const QRegularExpression firstCommand(
        R"(\A(?:\x1B!|(?:AUTODETECT|BACKFEED|BARCODE|BITMAP|BLINE|BLINEDETECT|CLS|CODEPAGE|DENSITY|DIRECTION|DOWNLOAD)"
        R"(|FEED|FORMFEED|GAP|GAPDETECT|HOME|OFFSET|PRINT|QRCODE|REFERENCE|SELFTEST|SET|SHIFT|SIZE|SOUND|SPEED|TEXT))"
        R"((?:[ \t]+[-\d."A-Z]|[ \t]*(?:[\r\n]|\z))))");
    // Whatever precedes them and in whichever case, these two set a label up.
    static const QRegularExpression labelSetUp(R"((?is)(?:\A|\n)SIZE[ \t]+[\d.].*\nCLS\s)");
    return firstCommand.match(head).hasMatch() || labelSetUp.match(head).hasMatch();
}

}

std::optional<DocumentKind> signedKind(QByteArrayView document) {
    for (const auto& [kind, signature] : signatures) {
        if (document.startsWith(QByteArrayView(signature)))
            return kind;
    }
    return std::nullopt;
}

DocumentKind detectDocumentKind(QByteArrayView document) {
    if (const auto kind = signedKind(document))
        return *kind;
    const QString head = withoutPadding(QString::fromLatin1(document.first(std::min(document.size(), headLength))));
    if (isTspl(head))
        return DocumentKind::tspl;
    if (isZpl(head))
        return DocumentKind::zpl;
    // Readers accept some bytes before a PDF's header, so web services get away with sending them.
    return head.contains("%PDF-") ? DocumentKind::pdf : DocumentKind::unknown;
}

QString toString(DocumentKind kind) {
    return nameIn(names, kind);
}

QString fileExtension(DocumentKind kind) {
    return nameIn(extensions, kind);
}

}
