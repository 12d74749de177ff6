// What this computer's CUPS shows of a job that waits because its printer cannot take it now: the job waits, CUPS
// says why in words of what happened, not that the printer is in use, and the job prints once when the printer is
// free again.
#include "core/Compose.h"
#include "link/EngineStatusFiles.h"
#include "link/FirmwareHold.h"
#include "system/engine/EngineHostTest.h"

#include <QRegularExpression>

#include <iostream>
#include <thread>

namespace corvane::test {

namespace {

constexpr char lanKey[] = "7731R00001E/lan";
constexpr char usbKey[] = "7731R00001U/usb";

/// What keeps the printer from the job.
enum class Road {
    lanUnplugged, // Its network port is down: nothing answers at its address.
    usbUnplugged, // Its cable is out.
    firmwareHold, // An upload of new firmware holds it.
};

struct Case {
    Road road;
    QString jobShows;    // In CUPS's status of the job and in its queue's message.
    QString queueReason; // Among the queue's reasons while the job waits; none when empty.
};

std::string nameOf(const testing::TestParamInfo<Case>& info) {
    static const char* const roads[] = {"LanUnplugged", "UsbUnplugged", "FirmwareHold"};
    return roads[int(info.param.road)];
}

/// The value of the line of `lpstat -l` that begins with `field`, such as "Status" or "Alerts".
QString lineOf(const QString& shown, const QString& field) {
    return QRegularExpression(compose(R"(\n\s*{}: ([^\n]*))", field)).match(shown).captured(1).trimmed();
}

class WaitingJobTest : public EngineHostTest, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startEngine({&lan}, {lanKey, usbKey}));
        ASSERT_NO_FATAL_FAILURE(addQueue(host, "Labels", "ipp://localhost:6311/ipp/print/" + queueKey()));
    }

    [[nodiscard]] bool isUSB() const { return GetParam().road == Road::usbUnplugged; }
    [[nodiscard]] QString queueKey() const { return isUSB() ? usbKey : lanKey; }
    [[nodiscard]] const sim::SimulatedPrinter& printer() const {
        return isUSB() ? static_cast<const sim::SimulatedPrinter&>(usb) : lan;
    }

    /// The queue's job of that number, as `lpstat -l -o` shows it while it has not ended.
    [[nodiscard]] QString jobShown(int job) const {
        const QString shown = host.run({"lpstat", "-l", "-o", "Labels"}).text();
        return QRegularExpression(compose(R"((?:^|\n)(Labels-{} [^\n]*(?:\n\s[^\n]*)*))", job))
            .match(shown)
            .captured(1);
    }
    [[nodiscard]] QString queueShown() const { return host.run({"lpstat", "-l", "-p", "Labels"}).text(); }

    void keepAway() {
        switch (GetParam().road) {
        case Road::lanUnplugged:
        case Road::usbUnplugged:
            isUSB() ? usb.usb.unplug() : lan.lan.unplug();
            // Once the engine has seen it go, as it has after a while.
            ASSERT_TRUE(eventually(
                [&] {
                    return !EngineServingFile::keys(EngineServingFile::load(EngineServingFile::path(paths)))
                                .contains(queueKey());
                },
                120s));
            break;
        case Road::firmwareHold:
            ASSERT_EQ(hold.renew(clock.now()), FirmwareHold::Renewal::held);
            // As the uploader renews it while it works.
            renewing = std::jthread([&](const std::stop_token& stop) {
                while (!stop.stop_requested()) {
                    std::this_thread::sleep_for(1s);
                    std::ignore = hold.renew(clock.now());
                }
            });
            break;
        }
    }

    void letBack() {
        switch (GetParam().road) {
        case Road::lanUnplugged: lan.lan.plugIn(); break;
        case Road::usbUnplugged: usb.usb.plugIn(); break;
        case Road::firmwareHold:
            renewing = {};
            hold.lift();
            break;
        }
    }

    sim::NetworkPrinter lan{"10.77.0.2"};
    sim::UsbPrinter usb;
    const FirmwareHold hold{paths, {.serial = "7731R00001E", .ipAddress = "10.77.0.2"}};
    std::jthread renewing;
};

TEST_P(WaitingJobTest, CupsSaysWhyTheJobWaitsAndItPrintsOnceThePrinterIsFree) {
    const Case& road = GetParam();
    ASSERT_THAT(host.run({"lp", "-d", "Labels", "-o", "raw", saved(host, "first", "^XA^FDfirst^FS^XZ")}), Succeeded());
    ASSERT_TRUE(eventually([&] { return cupsJobState(host, 1) == "completed"; }));
    ASSERT_NO_FATAL_FAILURE(keepAway());

    // A label as a shipping site sends it, through CUPS's filters.
    ASSERT_THAT(host.run({"lp", "-d", "Labels", saved(host, "waits", pdf)}), Succeeded());
    // Long enough for CUPS's backend to have been answered more than once.
    EXPECT_TRUE(eventually(
        [&] {
            return lineOf(jobShown(2), "Status").contains(road.jobShows) && queueShown().contains(road.jobShows) &&
                   (road.queueReason.isEmpty() || lineOf(queueShown(), "Alerts").contains(road.queueReason));
        },
        120s))
        << jobShown(2).toStdString() << queueShown().toStdString();
    std::this_thread::sleep_for(25s); // Through more of the backend's tries: what it shows stays true.
    const QString job = jobShown(2);
    const QString queue = queueShown();
    std::cout << "While the job waits, lpstat -l -o:\n"
              << job.toStdString() << "\nlpstat -l -p:\n"
              << queue.toStdString();
    EXPECT_TRUE(lineOf(job, "Status").contains(road.jobShows)) << job.toStdString();
    EXPECT_FALSE(job.contains("in use")) << job.toStdString();
    EXPECT_FALSE(queue.contains("in use")) << queue.toStdString();
    const QString state = cupsJobState(host, 2);
    EXPECT_TRUE(state == "pending" || state == "processing") << state.toStdString();
    EXPECT_EQ(printer().labelCount(), 1);

    letBack();
    EXPECT_TRUE(eventually([&] { return cupsJobState(host, 2) == "completed"; }, 180s))
        << cupsJobState(host, 2).toStdString();
    EXPECT_EQ(printer().labelCount(), 2);
    EXPECT_THAT(printer().labels().last().barcodeTexts(), Contains(label.barcode));
    // Nothing of it stays beside the queue once the printer is back and has printed.
    if (!road.queueReason.isEmpty())
        EXPECT_TRUE(eventually([&] { return !queueShown().contains(road.queueReason); })) << queueShown().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Roads, WaitingJobTest,
    testing::Values(Case{.road = Road::lanUnplugged, .jobShows = "not connected", .queueReason = "offline-report"},
                    Case{.road = Road::usbUnplugged, .jobShows = "not connected", .queueReason = "offline-report"},
                    Case{.road = Road::firmwareHold, .jobShows = FirmwareHold::jobsWait}),
    nameOf);

}

}
