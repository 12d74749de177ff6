#include "core/Mac.h"

#include <QByteArray>

#include <algorithm>

namespace corvane {

QString macKey(const QString& mac) {
    const QString key = mac.toUpper().remove(u':').remove(u'-').remove(u' ');
    const auto isHexDigit = [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); };
    return key.size() == 12 && std::ranges::all_of(key, isHexDigit) ? key : QString();
}

QString usableMacKey(const QString& mac) {
    const QString key = macKey(mac);
    return key == "000000000000" ? QString() : key;
}

QString normalizeMac(const QString& mac) {
    return QString::fromLatin1(QByteArray::fromHex(macKey(mac).toLatin1()).toHex('-').toUpper());
}

}
