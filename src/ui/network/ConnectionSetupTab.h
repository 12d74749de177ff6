/// The first tab of the network set-up sheet: the two ways to join a Wi-Fi network, or the one button for Ethernet.
#pragma once

#include <QWidget>

#include <memory>

namespace corvane {

class ConnectionSetupModel;

class ConnectionSetupTab : public QWidget {
public:
    ConnectionSetupTab(std::shared_ptr<ConnectionSetupModel> model, bool isWiFi);

private:
    [[nodiscard]] QLayout* makeWiFiOptions();
    [[nodiscard]] QLayout* makeEthernetOptions();
    [[nodiscard]] QWidget* makeAutoConnect();
    [[nodiscard]] QWidget* makeManualConnect();
    [[nodiscard]] QLayout* makeNetworkRow();
    [[nodiscard]] QLayout* makePasswordRow();

    const std::shared_ptr<ConnectionSetupModel> m_model;
};

}
