/// Tells the maker's printers from other devices. A value, filled from the configuration.
#pragma once

#include <QRegularExpression>
#include <QString>

#include <array>

namespace corvane {

struct DeviceValidation {
    static constexpr std::array velmoraPIDs{0xB3E8, 0xB468, 0x7585, 0x4CFB, 0xB028};

    int velmoraVID = 0xF055;
    QRegularExpression serialRule{"^(TQ)?(7731|9902)[A-Z0-9]{6,}$"};

    [[nodiscard]] bool isVelmoraHardware(int vid, int pid) const;
    [[nodiscard]] bool isValidVelmoraSerialNumber(const QString& serial) const;

    /// A printer that has not told its serial yet gets the benefit of the doubt.
    [[nodiscard]] bool isEmptyOrValidSerial(const QString& serial) const;
};

}
