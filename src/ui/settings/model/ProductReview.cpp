#include "ui/settings/model/ProductReview.h"

#include "core/Compose.h"
#include "services/WebClient.h"

#include <QDesktopServices>

namespace corvane {

namespace {

/// The first that fits counts.
constexpr struct {
    const char* model;
    const char* serialEnding; // Null for any.
    const char* variant;
} variants[] = {
    {"7731R", "E", "Ethernet"},  {"7731M", "W", "WiFi"},      {"7731M", "P", "(Parallel)"},
    {"7731M", "E", "Ethernet"},  {"7731M", "B", "Bluetooth"}, {"7731M", nullptr, "USB"},
    {"7731W", "B", "Bluetooth"}, {"7731W", "W", "WiFi"},      {"9902F", "W", "WiFi"},
};

/// Empty while the maker's service has no address.
QUrl productReviewURL(const PrinterTarget& target, int stars) {
    // "platform=Mac" names the maker's product line to its review service, which knows no other: Linux sends it too.
    const QString path = compose("/amazon/productreview.php?stars={}&model={}&serial={}&hwid={}&platform=Mac", stars,
                                 queryValue(target.printer.model), queryValue(target.printer.serialNumber),
                                 queryValue(target.services.platform.hardware.getHardwareID()));
    return WebClient(target.services.runtime).url(WebService::driver, path);
}

}

QString reviewProductName(const QString& model, const QString& serial) {
    for (const auto& row : variants) {
        if (model == row.model && (!row.serialEnding || serial.toUpper().endsWith(row.serialEnding)))
            return compose("Velmora TQ{} {} Thermal Label Printer", model, row.variant);
    }
    return compose("Velmora TQ{} Thermal Label Printer", model);
}

void ProductReview::open() {
    change(m_stars, 0);
    setHoverStar(0);
    change(m_isShown, true);
}

QString ProductReview::productName() const {
    return reviewProductName(m_target.printer.model, m_target.printer.serialNumber);
}

void ProductReview::pickStars(int stars) {
    if (stars < 1 || stars > mostStars)
        return;
    change(m_stars, stars);
    if (const QUrl page = productReviewURL(m_target, stars); !page.isEmpty())
        QDesktopServices::openUrl(page);
}

}
