#include "support/CommandBytes.h"

#include <QRegularExpression>

namespace corvane::CommandBytes {

namespace {

bool isPrintable(char byte) {
    return byte >= 0x20 && byte <= 0x7E;
}

}

std::optional<QByteArray> decodeHex(QString text) {
    text.remove(QRegularExpression("0[xX]|[^0-9a-fA-F]"));
    if (text.isEmpty() || text.size() % 2 != 0)
        return std::nullopt;
    return QByteArray::fromHex(text.toLatin1());
}

std::optional<QByteArray> decodeBase64(QString text) {
    text.remove(QRegularExpression("[^0-9a-zA-Z+/=]"));
    const auto bytes = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return bytes && text.size() % 4 == 0 ? std::optional(*bytes) : std::nullopt;
}

std::optional<QString> asText(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes.constData(), bytes.size());
    return text.toUtf8() == bytes ? std::optional(text) : std::nullopt;
}

QString escapedTextForLogging(const QByteArray& bytes) {
    QString text;
    for (const char byte : bytes) {
        switch (byte) {
        case '\0': text += "\\0"; break;
        case '\t': text += "\\t"; break;
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '"': text += "\\\""; break;
        case '\\': text += "\\\\"; break;
        default: text += isPrintable(byte) ? QString(QChar(byte)) : "\\x" + fullHex(QByteArray(1, byte));
        }
    }
    return text;
}

QString fullHex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString textPreview(const QByteArray& bytes) {
    constexpr qsizetype shown = 80;
    QString text;
    for (const char byte : bytes.left(shown))
        text += isPrintable(byte) ? QChar(byte) : QChar(u'·');
    return bytes.size() > shown ? text + " …" : text;
}

}
