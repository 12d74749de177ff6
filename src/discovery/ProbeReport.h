/// The little that discovery needs from the configuration report of a printer that it meets for the first time.
#pragma once

#include <QString>

namespace corvane {

struct ProbeReport {
    QString serial;
    bool ethernetEnabled = false;
    QString ethernetMAC; // Both addresses are empty or in the form of `normalizeMac`.
    bool wifiEnabled = false;
    QString wifiMAC;
    QString model;
    QString firmware;

    /// Never fails: what the text does not say stays empty or false.
    [[nodiscard]] static ProbeReport parse(const QString& text);

    bool operator==(const ProbeReport&) const = default;
};

}
