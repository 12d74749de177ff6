#include "core/UserDefaults.h"

#include <QSettings>

namespace corvane {

// A QSettings for each call: one object may not be shared by threads, and a new one sees other processes' changes.

QVariant UserDefaults::value(const QString& key) const {
    return QSettings(m_path, QSettings::IniFormat).value(key);
}

void UserDefaults::setValue(const QString& key, const QVariant& value) {
    QSettings(m_path, QSettings::IniFormat).setValue(key, value);
}

void UserDefaults::remove(const QString& key) {
    QSettings(m_path, QSettings::IniFormat).remove(key);
}

}
