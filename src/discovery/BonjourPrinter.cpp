/*
 * Judges a Bonjour announcement by its texts, port and address: whether the name is the maker's,
 * which model is meant and whether a print engine sent it. It also builds the IPP URI for a queue.
 */
#include "discovery/BonjourPrinter.h"

#include "core/Compose.h"
#include "core/IPv4Address.h"
#include "link/DiscoveryProtocol.h"
#include "link/EngineURI.h"

#include <algorithm>

namespace corvane {

namespace {

/// The first that a text names wins.
constexpr const char* knownModels[] = {"7731HG", "7731R", "7731M", "7731W", "9902F"};
constexpr const char* makerNames[] = {"Velmora", "TALVORIN"};

}

bool BonjourPrinter::isMakersServiceName(const QString& name) {
    const auto isInName = [&](const char* word) { return name.contains(word, Qt::CaseInsensitive); };
    return std::ranges::any_of(knownModels, isInName) || std::ranges::any_of(makerNames, isInName);
}

QString BonjourPrinter::detectModel(const QString& name, const TxtRecord& txt) {
    const QString text = QStringList{txt.value("usb_MDL"), txt.value("ty"), txt.value("product"), name}.join(u' ');
    // The order of `knownModels` decides, not the order in the text: "7731M 7731R" gives 7731R,
    // which comes earlier in the table.
    const auto* model = std::ranges::find_if(knownModels, [&](const char* code) { return text.contains(code); });
    return model == std::end(knownModels) ? DiscoveryProtocol::defaultModel : *model;
}

bool BonjourPrinter::isPrintEngine() const {
    return port == EngineURI::port || IPv4Address::parse(ipAddress).value_or(IPv4Address()).isLoopback();
}

QString BonjourPrinter::deviceURI() const {
    return compose("ipp://{}:{}/ipp/print/{}", ipAddress, port, serialNumber);
}

}
