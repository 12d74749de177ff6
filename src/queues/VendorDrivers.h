/// The maker's own drivers: which model a serial belongs to and where that model's PPD lies. A value.
#pragma once

#include "core/Configuration.h"

#include <QString>

#include <optional>

namespace corvane {

/// "7731R" for a serial that names no other model.
[[nodiscard]] QString detectModel(const QString& serialNumber);

/// What a USB printer's queue shows as its location: the model's page on the maker's web site. None while no site is
/// configured: print dialogs show the location, and a made-up address there would send users nowhere.
[[nodiscard]] std::optional<QString> usbQueueLocation(const Configuration& configuration, const QString& model);

class VendorDrivers {
public:
    explicit VendorDrivers(QString ppdFolder) : m_ppdFolder(std::move(ppdFolder)) {}

    [[nodiscard]] static QString ppdFileName(const QString& model);

    /// The file need not exist. It is inside the folder, whatever `model` holds.
    [[nodiscard]] QString ppdPath(const QString& model) const;
    [[nodiscard]] bool hasPPD(const QString& model) const;

private:
    QString m_ppdFolder;
};

}
