/*
 * Fits advertised names and TXT entries to DNS-SD's byte limits, parses received entries, and
 * passes browse results on only when they differ.
 */
#include "platform/Bonjour.h"

#include "core/Compose.h"

namespace corvane {

namespace {

constexpr qsizetype maxNameBytes = 63;
constexpr qsizetype maxTxtEntryBytes = 255;

}

TxtRecord parseTxtEntries(const QStringList& entries) {
    TxtRecord record;
    for (const QString& entry : entries) {
        const QString key = entry.section(u'=', 0, 0);
        // An entry such as "=x" has no key and is dropped; "a=b=c" gives "a" the value "b=c".
        if (!key.isEmpty() && !record.contains(key))
            record.insert(key, entry.mid(key.size() + 1));
    }
    return record;
}

QString BonjourAdvertisement::instanceName(int attempt) const {
    const QString number = attempt > 1 ? compose(" ({})", attempt) : QString();
    QString base = name;
    // The limit counts UTF-8 bytes, so a 63-byte ASCII name loses four characters to " (2)". A
    // surrogate pair goes whole, as half of one is not valid text.
    while (base.toUtf8().size() + number.size() > maxNameBytes)
        base.chop(base.back().isLowSurrogate() ? 2 : 1);
    return base + number;
}

QStringList BonjourAdvertisement::sendableTxt() const {
    QStringList entries = txt;
    entries.removeIf([](const QString& entry) { return entry.toUtf8().size() > maxTxtEntryBytes; });
    return entries;
}

void BonjourWatch::publish(const QList<BonjourService>& services) {
    if (services == m_services)
        return;
    // Stored before the signal, so that a slot calling `services()` sees the new list.
    m_services = services;
    emit changed(services);
}

}
