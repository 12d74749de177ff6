/// A `Platform` for a unit test, and its smaller fakes. Change their members only while no worker runs.
#pragma once

#include "platform/Platform.h"
#include "platform/fakes/FakeBonjour.h"
#include "platform/fakes/FakeNetworkFacts.h"
#include "platform/fakes/FakePrintSystem.h"

#include <QTemporaryDir>

namespace corvane::test {

// Wi-Fi facts that are set one by one and not derived from each other: a test that needs both the
// current network and that of an interface sets `ssid` and `interfaceSSID`.
class FakeWiFi final : public WiFiCredentialHelper {
public:
    std::optional<QString> interfaceName;
    std::optional<QString> ssid;
    std::optional<QString> interfaceSSID;
    bool readsPasswords = true;
    std::optional<QString> password; // That of `ssid`.
    // Returned for whatever network is asked about.
    Gateway gateway;

    std::optional<QString> wifiInterfaceName() const override { return interfaceName; }
    std::optional<QString> getCurrentSSID() const override { return ssid; }
    std::optional<QString> ssidOfInterface(const QString&) const override { return interfaceSSID; }
    bool canReadPasswords() const override { return readsPasswords; }
    // The password comes out for the current network alone. With `ssid` "Home", asking for "Guest"
    // gives nothing, and an unset `ssid` matches no name, even when `password` is set.
    std::optional<QString> getWiFiPassword(const QString& network) const override {
        return readsPasswords && network == ssid ? password : std::nullopt;
    }
    Gateway getNetworkGateway(const QString&) const override { return gateway; }
};

// Keeps background agents as a list of labels: `load` and `unload` edit it and `status` reads it,
// so no process is started.
class FakeBackgroundAgents final : public BackgroundAgents {
public:
    QStringList loaded; // Labels.

    // Gives a path and creates no file; writing the definition is left to the caller.
    QString definitionPath(const QString& label) override { return m_folder.filePath(label); }
    // The three fields joined by spaces, so a change in any of them, the build included, changes
    // the text.
    QByteArray definitionText(const AgentDefinition& agent) override {
        return QStringList{agent.program, agent.argument, agent.build}.join(u' ').toUtf8();
    }
    AgentStatus status(const QString& label) override {
        // A label that is not loaded has an exit code and neither state nor pid.
        if (!loaded.contains(label))
            return {.manager = "launchctl", .exitCode = 113};
        return {.manager = "launchctl", .state = "running", .pid = "812"};
    }
    // Loading a label twice lists it twice; `unload` removes both entries.
    int load(const QString& label) override {
        loaded.append(label);
        return 0;
    }
    void unload(const QString& label) override { loaded.removeAll(label); }

private:
    // Removed with the fake, so definitions written by one test do not reach the next.
    QTemporaryDir m_folder;
};

// Records each command before deciding its result, so a test can also check the commands that its
// handler makes fail.
class FakeAdministratorPrompt final : public AdministratorPrompt {
public:
    /// What the user and the program do. Without one, the prompt is answered and the program succeeds.
    std::function<ProcessResult(const ProcessRequest&)> handler;
    QList<QStringList> commands; // Each the program and its arguments.

    ProcessResult run(const QString& program, const QStringList& arguments) override {
        commands.append(QStringList(program) + arguments);
        return handler ? handler({.program = program, .arguments = arguments}) : ProcessResult{};
    }
    QString toolName() const override { return "osascript"; }
};

class FakeHardware final : public HardwareUtils {
public:
    QString id = "11111111-2222-3333-4444-555555555555";
    // Changing this leaves `majorVersion` as it is; a test of another system sets both.
    QString version = "Test OS 14.1";
    int majorVersion = 14;
    std::optional<QString> model = "Desk1,1";
    std::optional<QString> name;

    QString getHardwareID() const override { return id; }
    QString osVersion() const override { return version; }
    int osMajorVersion() const override { return majorVersion; }
    std::optional<QString> hardwareModel() const override { return model; }
    std::optional<QString> computerName() const override { return name; }
    Duration uptime() const override { return 24h; }
    // 8 GiB, that is 8 × 1024³.
    qint64 physicalMemoryBytes() const override { return 8'589'934'592; }
    int activeProcessorCount() const override { return 4; }
};

// Owns one fake for each facility, so a test sets up the fakes here and passes `facilities()` to
// the code under test.
struct FakePlatform {
    FakeBonjour bonjour;
    FakeNetworkFacts network;
    FakeWiFi wifi;
    FakeBackgroundAgents agents;
    FakePrintSystem printSystem;
    FakeAdministratorPrompt administrator;
    PowerEvents power;
    FakeHardware hardware;

    [[nodiscard]] Platform facilities() {
        // Matched by position, so this order has to follow that of `Platform`.
        return {bonjour, network, wifi, agents, printSystem, administrator, power, hardware};
    }
};

}
