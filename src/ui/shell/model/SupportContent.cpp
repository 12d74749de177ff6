#include "ui/shell/model/SupportContent.h"

#include "core/Compose.h"
#include "core/Version.h"
#include "platform/SystemWords.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

namespace corvane::SupportContent {

namespace {

Contact webContact(Topic topic, const QString& address) {
    return {.topic = std::move(topic),
            .value = address.section("://", -1),
            .note = "Available during business hours",
            .link = QUrl(address)};
}

}

QList<Topic> setupGuide() {
    return {
        {"cable.connector", "USB Connection",
         "Connect your Velmora printer via USB and click 'Scan & Install All'. The driver will be installed "
         "automatically."},
        {"wifi", "WiFi Connection",
         QString("Connect the printer to your WiFi network first") + SystemWords::here().networkSetupAdvice},
        {"network", "Ethernet Connection",
         "Connect the printer to your router via Ethernet cable. The driver will be detected automatically via network "
         "scan."},
        {"antenna.radiowaves.left.and.right", "Bluetooth Connection",
         compose("Pair the printer in {} first, then use USB to install the driver configuration.",
                 SystemWords::here().bluetoothSettings)},
    };
}

QList<Topic> troubleshooting() {
    return {
        {.title = "Printer not detected",
         .text = compose("Make sure the printer is powered on and connected. For USB, try a different port. For "
                         "network, ensure the printer and {} are on the same network.",
                         SystemWords::here().computer)},
        {.title = "Driver installation fails", .text = SystemWords::here().setupFailureAdvice},
        {.title = "Print quality issues",
         .text = "Use 'Calibrate Label' in the printer settings. Ensure label type (GAP/Black Mark/Continuous) matches "
                 "your label roll."},
    };
}

QList<Contact> contacts(const Configuration& configuration) {
    const QString dialled = QString(configuration.supportPhone).remove(QRegularExpression("[^+0-9]"));
    return {
        {.topic = {"phone.fill", "Phone Support", "Speak directly with our support team"},
         .value = configuration.supportPhone,
         .note = "Mon-Fri: 10AM-6PM EST",
         .link = QUrl("tel:" + dialled)},
        {.topic = {"envelope", "Email Support", "Get help via email within 24 hours"},
         .value = configuration.supportEmail,
         .note = "24/7 Email Support",
         .link = QUrl("mailto:" + configuration.supportEmail)},
        {.topic = {"wand.and.rays", "Share Live Diagnostics",
                   "Let support see what your app and printer are doing, using a one-time code"},
         .value = "Start Live Diagnostics",
         .note = "Off by default — only on while you're sharing",
         .action = Contact::Action::liveDiagnostics},
        webContact({"bubble.left.and.bubble.right.fill", "Live Chat", "Chat with our support team in real time"},
                   configuration.liveChatURL),
        webContact({"desktopcomputer", "Remote Desktop",
                    compose("For complex issues — share your {}'s screen so the agent can guide you hands-on",
                            SystemWords::here().computer)},
                   configuration.remoteDesktopURL),
        {.topic = {"sparkles", "AI Troubleshooting", "Get instant answers from our AI assistant"},
         .value = "Coming Soon",
         .note = "Currently in development",
         .action = Contact::Action::announceAssistant},
    };
}

QList<QuickLink> quickLinks(const Configuration& configuration) {
    return {
        {"book", "Manual Setup", QUrl(configuration.manualSetupURL)},
        {"video", "Video Tutorials", QUrl(configuration.videoTutorialsURL)},
        {"arrow.down.circle", "Downloads", QUrl(configuration.downloadsURL)},
        {"cart", "Shop Printers & Labels", QUrl(configuration.shopURL)},
    };
}

QString versionLine(const QString& executable) {
    const QDateTime built = QFileInfo(executable).lastModified();
    return "Version " + applicationVersion() +
           (built.isValid() ? "  Build " + built.toString("yyyy-MM-dd HH:mm") : QString());
}

}
