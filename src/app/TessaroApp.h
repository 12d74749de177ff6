/// The windowed application over its services: its main window, and the order in which it starts. Main thread only.
#pragma once

#include "ui/shell/MainWindow.h"

#include <QCoroTask>

namespace corvane {

class TessaroApp {
public:
    explicit TessaroApp(AppServices services);

    /// Shows the window at once, and finishes when that has left its waiting screen. The background agents are set to
    /// run `executable`; `arguments` may ask for a Bluetooth diagnostic mode.
    QCoro::Task<> launch(QString executable, QStringList arguments);

    MainWindow mainWindow;

private:
    void startBluetooth() const;
    void startUpdaterOnce(bool hasAcceptedTerms);

    const AppServices m_services;
    bool m_isUpdaterStarted = false;
};

}
