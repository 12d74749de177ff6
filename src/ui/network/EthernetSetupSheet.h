/// The tab in which a printer's Ethernet port gets DHCP or a static address.
#pragma once

#include "ui/network/AddressTab.h"

namespace corvane {

class EthernetSetupModel;

class EthernetSetupSheet : public AddressTab {
public:
    explicit EthernetSetupSheet(const std::shared_ptr<EthernetSetupModel>& model);
};

}
