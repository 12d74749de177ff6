/// The tab in which a printer's Wi-Fi module gets DHCP or a static address.
#pragma once

#include "ui/network/AddressTab.h"

namespace corvane {

class WiFiStaticDHCPModel;

class WiFiStaticDHCPTab : public AddressTab {
public:
    explicit WiFiStaticDHCPTab(const std::shared_ptr<WiFiStaticDHCPModel>& model);
};

}
