/// Lets one Bluetooth set-up of a printer run at a time, and limits how often one is started unasked. Printers go by
/// `macKey`. Main thread only. Whoever is given a claim releases it, however the set-up ends.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace corvane {

class BTSetupCoordinator {
public:
    static constexpr int maxAutomaticAttempts = 4; // For each printer, in one run of the application.

    [[nodiscard]] bool claimAuto(const QString& key) {
        if (m_attempts.value(key) >= maxAutomaticAttempts || !tryBeginManual(key))
            return false;
        ++m_attempts[key];
        return true;
    }

    [[nodiscard]] bool tryBeginManual(const QString& key) {
        if (key.isEmpty() || m_inFlight.contains(key))
            return false;
        m_inFlight.insert(key);
        return true;
    }

    void release(const QString& key) { m_inFlight.remove(key); }

private:
    QSet<QString> m_inFlight;
    QHash<QString, int> m_attempts;
};

}
