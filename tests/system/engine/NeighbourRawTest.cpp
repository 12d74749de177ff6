#include "core/Compose.h"
#include "kit/OwnersSetUp.h"
#include "link/TCPTraffic.h"
#include "share/ShareSettings.h"
#include "system/engine/EngineHostTest.h"

#include <QElapsedTimer>

namespace corvane::test {

namespace {

constexpr char queueKey[] = "7731R00001E/lan";

/// Another computer that sends raw printer data to this computer's shared network printer through its relay.
class NeighbourRawTest : public EngineHostTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(ShareSettingsStore(paths).save({.allowed = {"raw"}}, queueKey));
        ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}));
    }

    /// Sends `data` from the other computer `times` over, one request after the other: each answer's status and
    /// message, a line each.
    QStringList sendRaw(const QByteArray& data, int times = 1) {
        const QByteArray head = compose("POST /vel/v1/printers/{}/raw HTTP/1.1\r\nHost: {}:6311\r\n"
                                        "Content-Type: application/octet-stream\r\nContent-Length: {}\r\n\r\n",
                                        queueKey, host.address(), data.size())
                                    .toLatin1();
        const QString request = saved(other, "request", head + data);
        const QString script = compose(R"sh(
            for request in $(seq {}); do
                exec 3<>/dev/tcp/{}/6311 || exit 1
                cat '{}' >&3
                answer=$(cat <&3)
                printf '%s %s\n' "$(printf '%s' "$answer" | head -c 12 | tail -c 3)" \
                    "$(printf '%s' "$answer" | sed -n 's/.*"message":"\([^"]*\)".*/\1/p')"
                exec 3<&-
            done)sh",
                                       times, host.address(), request);
        return other.run({"bash", "-c", script}).text().split(u'\n', Qt::SkipEmptyParts);
    }

    sim::NetworkPrinter printer{"10.77.0.2"};
    const Host other{"host-b", "10.77.0.101"};
};

const QString delivered = "200 Sent to the printer.";

}

// A neighbour's job is bounded by the paper that it moves and the time that the printer takes for it, not only by its
// labels: each label by its length, each feed by its own, form feeds, going home, cuts and sounds. The printer's
// longest label size is 8 inches, so five labels may move 40 inches. A job past that is refused whole, with the
// reason, and the printer moves no paper for it; five of its longest labels, each cut, print.
TEST_F(NeighbourRawTest, AnotherComputersJobThatMovesMorePaperOrTakesLongerThanFiveLabelsIsRefusedWhole) {
    const QByteArray label = "CLS\r\nBAR 10,10,300,4\r\nPRINT 1\r\n";
    const QString why = ", the most that another computer may print at once on this printer, so that the labels of "
                        "the computer that shares it do not wait behind them. Send fewer labels at a time.";
    const auto paper = [&](const char* name) {
        return QString("422 Refused: the data moves more paper by “%1” than 5 labels of this printer's longest size, "
                       "40 inches")
                   .arg(name) +
               why;
    };
    const auto time = [&](const char* name) {
        return QString("422 Refused: the data keeps the printer at work longer by “%1” than 5 labels of this "
                       "printer's longest size take, about 24 seconds")
                   .arg(name) +
               why;
    };
    const std::pair<QByteArray, QString> cases[] = {
        {QByteArray("FORMFEED\r\n").repeated(3'000), paper("FORMFEED")},
        {QByteArray("FEED 9999\r\n").repeated(2'700), paper("FEED")},
        {QByteArray("BACKFEED 9999\r\n").repeated(2'300), paper("BACKFEED")},
        {QByteArray("HOME\r\n").repeated(3'000), paper("HOME")},
        {label.repeated(5) + QByteArray("FORMFEED\r\n").repeated(3'000), paper("FORMFEED")},
        {"SIZE 4,100\r\n" + label.repeated(5), paper("PRINT")},
        // However short the data sets a label, the printer goes on to its next gap.
        {"SIZE 4,0.05\r\n" + QByteArray("FORMFEED\r\n").repeated(400), paper("FORMFEED")},
        {QByteArray("^XA^LL32000^FO10,10^GB300,4,4^FS^XZ").repeated(5), paper("^XZ")},
        // The gap that the data sets moves after each label, and a printer set slower holds it longer for each.
        {"GAP 30,0\r\n" + label.repeated(2), paper("PRINT")},
        {"SPEED 1\r\n" + label.repeated(4), time("PRINT")},
        {QByteArray("^XA^PR1^FO10,10^GB300,4,4^FS^XZ").repeated(4), time("^XZ")},
        {QByteArray("CUT\r\n").repeated(6'000), time("CUT")},
        {QByteArray("SOUND 9,4095\r\n").repeated(2'300), time("SOUND")},
    };
    for (const auto& [data, expected] : cases) {
        SCOPED_TRACE(data.left(40).toStdString());
        EXPECT_EQ(sendRaw(data), QStringList{expected});
    }
    EXPECT_EQ(printer.labelCount(), 0);
    EXPECT_EQ(printer.paperMovedInches(), 0);
    EXPECT_EQ(printer.workTime(), std::chrono::milliseconds(0));
    EXPECT_EQ(printer.count("FORMFEED") + printer.count("CUT") + printer.count("SOUND"), 0);

    EXPECT_EQ(sendRaw("SIZE 4,8\r\n" + QByteArray(label + "CUT\r\n").repeated(5)), QStringList{delivered});
    EXPECT_EQ(printer.labelCount(), 5);
    EXPECT_GE(printer.paperMovedInches(), 40);
}

// After a neighbour's label that leaves its fields right-justified (`^FW`), which a printer keeps, this computer's
// label still prints its picture from the label's left edge, as it prints without the neighbour's.
TEST_F(NeighbourRawTest, AnotherComputersFieldJustificationLeavesThisComputersLabelWhereItWas) {
    ASSERT_EQ(IppRequest(IPP_OP_PRINT_JOB, queueKey).document(pdf).send().status(), IPP_STATUS_OK);
    ASSERT_TRUE(eventually([&] { return printer.labelCount() == 1; }));
    EXPECT_EQ(sendRaw("^XA^FWN,1^FO400,50^FDx^FS^XZ"), QStringList{delivered});
    ASSERT_EQ(printer.labelCount(), 2);
    ASSERT_EQ(IppRequest(IPP_OP_PRINT_JOB, queueKey).document(pdf).send().status(), IPP_STATUS_OK);
    ASSERT_TRUE(eventually([&] { return printer.labelCount() == 3; }));
    const QList<sim::Label> labels = printer.labels();
    EXPECT_EQ(labels[2].image(), labels[0].image());
    EXPECT_THAT(labels[2].barcodeTexts(), Not(IsEmpty()));
}

// A label program begins with its own set-up (`SIZE`, `GAP`), which the relay puts back after it from what it knows of
// the owner's. The printer's report can be asked for only every few seconds, and is not asked again while nothing but
// such jobs has reached the printer: a neighbour's labels with set-up are answered about as fast as without.
TEST_F(NeighbourRawTest, AnotherComputersLabelsWithTheirOwnSetUpAreAnsweredAsFastAsWithout) {
    const QByteArray label = "CLS\r\nBAR 10,10,300,4\r\nPRINT 1\r\n";
    const QByteArray setUp = "SIZE 4,6\r\nGAP 0.12,0\r\n";
    const QByteArray before = settingsReport(printer);
    printer.forget();
    ASSERT_EQ(sendRaw(setUp + label), QStringList{delivered});

    const auto timed = [&](const QByteArray& data) {
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(sendRaw(data, 6), QStringList(6, delivered));
        return std::chrono::milliseconds(timer.elapsed());
    };
    const auto plain = timed(label);
    const auto withSetUp = timed(setUp + label);
    RecordProperty("plainMs", int(plain.count()));
    RecordProperty("withSetUpMs", int(withSetUp.count()));
    // Six reports asked for one after the other would take six cool-downs.
    EXPECT_LT(withSetUp, 2 * plain + TCPTraffic::queryCooldown / 2);
    EXPECT_EQ(printer.labelCount(), 13);
    EXPECT_EQ(settingsReport(printer), before);
}

}
