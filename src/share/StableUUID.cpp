/*
 * Hashes the key's UTF-8 bytes and puts the low 48 bits, as twelve hex digits, after the fixed
 * prefix.
 */
#include "share/StableUUID.h"

#include "core/Text.h"

namespace corvane {

QString stableUUID(const QString& queueKey) {
    quint64 hash = 5381; // djb2
    for (const char byte : queueKey.toUtf8())
        hash = hash * 33 + quint8(byte);
    return stableUUIDPrefix + hexDigits(hash & 0xFFFF'FFFF'FFFF, 12);
}

}
