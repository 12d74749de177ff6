#include "queues/VendorDrivers.h"

#include <QFile>

namespace corvane {

namespace {

struct ModelPrefix {
    const char* serialPrefix;
    const char* model;
};

constexpr ModelPrefix modelPrefixes[] = {
    {"7731M", "7731M"}, {"7731W", "7731W"}, {"9902F", "9902F"}, {"7731H", "7731HG"}};

}

QString detectModel(const QString& serialNumber) {
    for (const ModelPrefix& row : modelPrefixes) {
        if (serialNumber.startsWith(row.serialPrefix, Qt::CaseInsensitive))
            return row.model;
    }
    return "7731R";
}

std::optional<QString> usbQueueLocation(const Configuration& configuration, const QString& model) {
    if (configuration.productPagesURL.isEmpty())
        return std::nullopt;
    return configuration.productPagesURL + model;
}

QString VendorDrivers::ppdFileName(const QString& model) {
    // The name under which the maker's drivers have always been installed and stored queues find them, on Linux too.
    return model + "-Mac-Driver.ppd";
}

QString VendorDrivers::ppdPath(const QString& model) const {
    return m_ppdFolder + u'/' + ppdFileName(model).replace(u'/', u'_');
}

bool VendorDrivers::hasPPD(const QString& model) const {
    return QFile::exists(ppdPath(model));
}

}
