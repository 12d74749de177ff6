/// One of the maker's printers as it announces itself over Bonjour, and the pure rules for reading that.
#pragma once

#include "platform/Bonjour.h"

#include <QString>

namespace corvane {

struct BonjourPrinter {
    QString name; // The instance name.
    QString hostName;
    QString ipAddress;
    quint16 port = 0;
    QString model;
    QString serialNumber; // Possibly empty.

    [[nodiscard]] static bool isMakersServiceName(const QString& name);
    [[nodiscard]] static QString detectModel(const QString& name, const TxtRecord& txt);

    /// A print engine advertises the printers that it serves, on this computer or another.
    [[nodiscard]] bool isPrintEngine() const;

    [[nodiscard]] QString deviceURI() const;
};

}
