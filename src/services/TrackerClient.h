/// Tells the driver web service, once for each printer and connection, that it has been installed on this computer.
/// Main thread only.
#pragma once

#include "services/WebClient.h"

#include <QSet>

namespace corvane {

class HardwareUtils;

class TrackerClient {
public:
    TrackerClient(Runtime runtime, const WebClient& web, const HardwareUtils& hardware)
        : m_runtime(runtime), m_web(web), m_hardware(hardware) {}

    /// Need not be awaited. A report that fails is made again at the next installation.
    QCoro::Task<> reportPrinterInstall(QString serial, QString model, QString connectionType);

private:
    const Runtime m_runtime;
    const WebClient& m_web;
    const HardwareUtils& m_hardware;
    QSet<QString> m_underWay;
};

}
