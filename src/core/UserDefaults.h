/// The user's small remembered values: opt-outs, counters, consents. Shared by the processes; usable from any thread.
#pragma once

#include <QString>
#include <QVariant>

namespace corvane {

class UserDefaults {
public:
    explicit UserDefaults(QString path) : m_path(std::move(path)) {}

    /// Invalid when the key is not set, which reads as false, 0 or the empty text.
    [[nodiscard]] QVariant value(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

private:
    QString m_path;
};

}
