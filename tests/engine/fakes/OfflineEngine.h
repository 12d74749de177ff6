/// A whole engine over a scripted bus and network, without its port (link against `engine_fakes`).
#pragma once

#include "discovery/fakes/FakeProbeSocket.h"
#include "engine/PrintEngineServer.h"
#include "ipp-client/IppRequest.h"
#include "kit/Sandbox.h"
#include "link/fakes/OfflineLinks.h"
#include "platform/fakes/FakePlatform.h"

namespace corvane::test {

class OfflineEngine : public Sandbox {
public:
    static HttpClient thisComputer() { return {.address = QHostAddress(QHostAddress::LocalHost)}; }
    static HttpClient anotherComputer() { return {.address = QHostAddress("192.168.1.20")}; }

    /// Starts the engine and lets it find its printers.
    void start();

    /// Lets that many ticks pass.
    void tick(int count = 1) { clock.advance(count * 5s); }

    void writeRegistry(const QByteArray& json) const;

    /// Puts the device at `ip` on a second link of this computer, 10.0.0.0/24, where it is known by its MAC.
    void onLink(const QString& ip, const QString& mac);

    /// As CUPS's ipp backend names itself.
    static constexpr char cupsAgent[] = "CUPS/2.4.2 (Linux 6.1.0; x86_64) IPP/2.0";

    QCoro::Task<IppMessage> begin(const IppRequest& request, HttpClient client = thisComputer(),
                                  const QByteArray& userAgent = {});
    IppMessage ask(const IppRequest& request, HttpClient client = thisComputer());

    FakePlatform platform;
    OfflineLinks links{runtime()};
    FakeProbeSocket probeSocket; // The printers' answers to the engine's search for those that have moved.
    PrintEngineServer server{runtime(), platform.facilities(), links, probeSocket};
};

class EngineTest : public testing::Test, protected OfflineEngine {
protected:
    void TearDown() override { settle(); }
};

}
