/// Joins a printer on USB to a Wi-Fi network, in DHCP mode, and gives it a network queue. Main thread only; whoever
/// awaits one of its steps keeps it alive.
#pragma once

#include "core/Outcome.h"
#include "ui/network/model/WiFiCommands.h"

namespace corvane {

inline constexpr char powerCycleAdvice[] =
    "If this keeps happening, power-cycle the printer (turn it off, wait a few seconds, then turn it back on) and try "
    "again. The WiFi module can get stuck in a state that only a power cycle clears.";

class WiFiSetupFlow {
public:
    /// The network that this computer has joined. The system may keep its password back.
    struct ComputerNetwork {
        QString ssid;
        std::optional<QString> password;
    };

    WiFiSetupFlow(SetupContext context, ProgressHandler progress)
        : m_context(std::move(context)), m_progress(std::move(progress)) {}

    void log(const QString& message, const QMap<QString, QString>& meta = {}) const;

    /// Whether the printer is on the bus and has Wi-Fi. A failure's text tells the user to try `actionLabel` again.
    QCoro::Task<Outcome> runWifiPreflight(QString actionLabel) const;

    QCoro::Task<std::optional<ComputerNetwork>> readComputerNetwork() const;

    QCoro::Task<Outcome> performWiFiReconnect(WiFiCredentials credentials);

    /// The printer's settings as it reported them on joining a network.
    [[nodiscard]] const std::optional<PrinterNetSnapshot>& netSnapshot() const { return m_netSnapshot; }

private:
    QCoro::Task<> freeUSB() const;
    QCoro::Task<Outcome> resetModule() const;
    QCoro::Task<Outcome> sendCredentials(WiFiCredentials credentials) const;
    QCoro::Task<std::optional<PrinterNetSnapshot>> pollForAddress(QString ssid) const;
    QCoro::Task<Outcome> installQueue(QString address) const;
    void logCredentialsReply(const PrinterEnvelope::SendResult& reply, const QString& body) const;

    const SetupContext m_context;
    const ProgressHandler m_progress;
    std::optional<PrinterNetSnapshot> m_netSnapshot;
};

}
