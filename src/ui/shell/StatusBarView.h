/// The strip at the foot of the main window: the printers' health, a running scan, and this computer's network.
#pragma once

#include "ui/widgets/model/AppServices.h"

#include <QWidget>

#include <memory>

namespace corvane {

class Label;
class NetworkIdentityModel;
class Symbol;

class StatusBarView : public QWidget {
public:
    explicit StatusBarView(AppServices services);

private:
    void refresh();

    const AppServices m_services;
    const std::shared_ptr<NetworkIdentityModel> m_network;
    Symbol* m_dot;
    Label* m_health;
    QWidget* m_scanning;
};

}
