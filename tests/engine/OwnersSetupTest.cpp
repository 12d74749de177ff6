#include "core/Compose.h"
#include "engine/fakes/OfflineEngine.h"
#include "link/LANMessage.h"
#include "link/TCPTraffic.h"
#include "share/ShareSettings.h"

namespace corvane::test {

namespace {

constexpr char ip[] = "10.0.0.5";
const QByteArray report = "Version: 1.7\r\nDensity: 9\r\nSensor Type: Gap\r\n";

/// Another computer's raw labels with their own set-up, on a shared network printer, which may be asked for its
/// report only every few seconds.
class OwnersSetupTest : public EngineTest {
protected:
    void SetUp() override {
        onLink(ip, "00-77-31-0E-00-01");
        writeRegistry(R"([{"serialNumber":"7731R00001E","model":"7731R","connectionType":"LAN","ipAddress":"10.0.0.5",
                           "ethernetMAC":"00-77-31-0E-00-01"}])");
        start();
        ASSERT_TRUE(ShareSettingsStore(paths).save({.allowed = {"raw", "calibrate"}}, "7731R00001E/lan"));
    }

    /// The printer's speed as its owner has it now.
    void ownerSets(int speed) { lan.on("ALLCONFIG", report + compose("Speed: {}\r\n", speed).toLatin1()); }

    /// Sends another computer's label that sets its own speed: the speed that is put back after it, and whether the
    /// printer's report was asked for it.
    std::pair<QByteArray, bool>
    neighboursLabel(const QByteArray& path = "lan/raw",
                    const QByteArray& body = "SPEED 6\r\nCLS\r\nBAR 10,10,100,4\r\nPRINT 1\r\n") {
        const qsizetype readsBefore = lan.received().count("SN#");
        const HttpResponse response = *await(server.answer({.method = "POST",
                                                            .path = "/vel/v1/printers/7731R00001E/" + path,
                                                            .body = body,
                                                            .client = anotherComputer()}));
        EXPECT_EQ(response.status, 200) << response.body.toStdString();
        const QByteArray sent = lan.sessions().constLast();
        const qsizetype putBack = sent.lastIndexOf("SPEED ");
        return {putBack < 0 ? QByteArray() : sent.mid(putBack).split('\r').value(0),
                lan.received().count("SN#") > readsBefore};
    }

    ScriptedPrinter& lan = links.network.addPrinter(ip, "7731R00001E");
};

}

// Once read, the owner's set-up is known for as long as nothing but another computer's raw jobs, each with its
// put-back, has reached the printer. Whatever else may have changed it, the report is read afresh, and what it shows
// then is put back.
TEST_F(OwnersSetupTest, IsReadAgainOnlyWhereSomethingElseMayHaveChangedThePrinter) {
    ownerSets(3);
    EXPECT_EQ(neighboursLabel(), std::pair(QByteArray("SPEED 3"), true));
    ownerSets(4); // Unseen: nothing that this computer knows of reached the printer.
    EXPECT_EQ(neighboursLabel(), std::pair(QByteArray("SPEED 3"), false));
    EXPECT_EQ(neighboursLabel("lan/raw", "CLS\r\nBAR 10,10,100,4\r\nPRINT 1\r\n"), std::pair(QByteArray(), false));
    EXPECT_EQ(neighboursLabel(), std::pair(QByteArray("SPEED 3"), false));

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"this computer's own job",
         [&] {
             const IppMessage answer =
                 ask(IppRequest(IPP_OP_PRINT_JOB, "7731R00001E/lan").document("SPEED 2\r\nCLS\r\nPRINT 1\r\n"));
             EXPECT_EQ(answer.status(), IPP_STATUS_OK);
         }},
        {"another computer's calibration",
         [&] {
             const HttpResponse response = *await(server.answer({.method = "POST",
                                                                 .path = "/vel/v1/printers/7731R00001E/lan/action",
                                                                 .body = R"({"action":"calibrate"})",
                                                                 .client = anotherComputer()}));
             EXPECT_EQ(response.status, 200);
         }},
        // The settings window of this computer, which asks through the same gate.
        {"a query from another process", [&] { TCPTraffic(runtime(), links.lan).endQuery(ip, true); }},
        {"another computer's turn",
         [&] {
             using Type = LANMessage::Type;
             links.peers.hear({.type = Type::claim, .ip = ip, .ttl = 5s, .isHeld = true});
             links.peers.hear({.type = Type::release, .ip = ip, .isHeld = true});
         }},
        {"a minute", [&] { clock.advance(61s); }},
    };
    int speed = 4;
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        ownerSets(++speed);
        clock.advance(TCPTraffic::queryCooldown);
        change();
        EXPECT_EQ(neighboursLabel(), std::pair(compose("SPEED {}", speed).toLatin1(), true));
        ownerSets(0);
        EXPECT_EQ(neighboursLabel(), std::pair(compose("SPEED {}", speed).toLatin1(), false));
    }
}

}
