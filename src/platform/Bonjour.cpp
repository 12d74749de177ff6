#include "platform/Bonjour.h"

namespace corvane {

TxtRecord parseTxtEntries(const QStringList& entries) {
    TxtRecord record;
    for (const QString& entry : entries) {
        const QString key = entry.section(u'=', 0, 0);
        if (!key.isEmpty() && !record.contains(key))
            record.insert(key, entry.mid(key.size() + 1));
    }
    return record;
}

void BonjourWatch::publish(const QList<BonjourService>& services) {
    if (services == m_services)
        return;
    m_services = services;
    emit changed(services);
}

}
