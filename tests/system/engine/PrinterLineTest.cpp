#include "core/Compose.h"
#include "share/ShareSettings.h"
#include "system/engine/EngineHostTest.h"

#include <QElapsedTimer>
#include <QThread>

#include <future>
#include <iostream>

namespace corvane::test {

namespace {

constexpr char queueKey[] = "7731R00001E/lan";
// A printer that takes a label of dots that do not compress in about four seconds.
constexpr qsizetype printerPace = 40'000;

/// Another computer's jobs and this computer's in one printer's line, with a printer that takes each job slowly: this
/// computer's job waits for the job under way and for nothing that the other computer sent.
class PrinterLineTest : public EngineHostTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}));
        // Measured on a job that goes at once: the slow printer then takes about `jobTime` for each.
        ASSERT_EQ(IppRequest(IPP_OP_PRINT_JOB, queueKey).document(pdf).send().status(), IPP_STATUS_OK);
        const qsizetype jobBytes = printer.received().size();
        printer.forget();
        printer.setFaults({.bytesPerSecond = jobBytes * 1000 / jobTime.count()});
    }

    /// Starts `script` on the other computer, with `$engine` its address of the engine.
    std::unique_ptr<Process> fromNeighbour(const QString& script) const {
        return other.start({"bash", "-c", compose("trap '' PIPE\nengine={}\n{}", host.address(), script)});
    }

    /// The number of a page of `heavyPage`, by the length of its bar; 0 for a label without one.
    static int pageNumber(const sim::Label& label) {
        const QImage picture = label.image();
        const double dotsPerPoint = picture.dotsPerMeterX() * 0.0254 / 72;
        const int row = qRound((432 - 410) * dotsPerPoint);
        int black = 0;
        for (int x = 0; x < picture.width(); ++x)
            black += qGray(picture.pixel(x, row)) < 128 ? 1 : 0;
        return qRound(black / (barPoints * dotsPerPoint));
    }

    static QByteArray heavyPages(int count) {
        QList<sample::PdfPage> pages;
        for (int page = 1; page <= count; ++page)
            pages.append(heavyPage(page));
        return sample::writePdf(pages);
    }

    /// The jobs that the engine holds for the printer, under way and waiting.
    static int queued() {
        return IppRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queueKey).send().integer("queued-job-count").value_or(-1);
    }

    /// Prints this computer's own label behind the other computer's jobs: it is answered as soon as it has printed,
    /// after the one job that was under way, which the printer takes `underWay` over.
    void printLocallyBehind(std::chrono::milliseconds underWay) {
        QElapsedTimer waited;
        waited.start();
        const IppMessage answer = IppRequest(IPP_OP_PRINT_JOB, queueKey).document(pdf).send();
        std::cout << compose("This computer's job was answered after {} ms\n", waited.elapsed()).toStdString();
        EXPECT_EQ(answer.status(), IPP_STATUS_OK) << answer.text("status-message").value_or("").toStdString();
        EXPECT_LE(printer.labelCount(), 2);
        EXPECT_LT(waited.elapsed(), (underWay + 2 * jobTime).count());
    }

    /// Prints this computer's label while the other computer's job is under way, at the printer's pace of dots:
    /// it waits for about the label under way and its own.
    void printLocallyWhileNeighboursLabelsGo() {
        ASSERT_TRUE(eventually([&] { return printer.received().size() > 10'000; }, 60s));
        QElapsedTimer waited;
        waited.start();
        const IppMessage answer = IppRequest(IPP_OP_PRINT_JOB, queueKey).document(pdf).send();
        std::cout << compose("This computer's job was answered after {} ms\n", waited.elapsed()).toStdString();
        EXPECT_EQ(answer.status(), IPP_STATUS_OK) << answer.text("status-message").value_or("").toStdString();
        // The label under way and what the printer holds of the next, its own, and room for a slow computer.
        EXPECT_LT(waited.elapsed(), 15'000);
    }

    /// An ipptool test that prints its file with so many copies.
    static QByteArray withCopies(int copies) {
        return QByteArray(R"({
            NAME "Print with copies"
            OPERATION Print-Job
            GROUP operation-attributes-tag
            ATTR charset attributes-charset utf-8
            ATTR naturalLanguage attributes-natural-language en
            ATTR uri printer-uri $uri
            ATTR name requesting-user-name $user
            ATTR mimeMediaType document-format application/pdf
            GROUP job-attributes-tag
            ATTR integer copies )") +
               QByteArray::number(copies) + R"(
            FILE $filename
            STATUS successful-ok
        })";
    }

    /// Where this computer's label came out among the others, and when, after `sentAt`.
    struct Place {
        qsizetype before = -1; // Labels that came out before it.
        std::chrono::milliseconds after{};
    };
    [[nodiscard]] Place placeOfLocalLabel(sim::Instant sentAt) const {
        const QList<sim::Label> labels = printer.labels();
        for (qsizetype index = 0; index < labels.size(); ++index) {
            if (labels[index].barcodeTexts().contains(label.barcode)) {
                return {.before = index,
                        .after =
                            std::chrono::duration_cast<std::chrono::milliseconds>(labels[index].printedAt - sentAt)};
            }
        }
        return {};
    }

    static constexpr std::chrono::milliseconds jobTime{2500};
    static constexpr std::chrono::milliseconds labelTime{1000}; // Of a printer that prints a label a second.
    sim::NetworkPrinter printer{"10.77.0.2"};
    const Host other{"host-b", "10.77.0.101"};
};

TEST_F(PrinterLineTest, AnotherComputersJobsWaitBehindThisComputersAndBeyondItsShareAreToldToRetry) {
    const QString pdfPath = saved(other, "label.pdf", pdf);
    // A few more than other computers may each have in a printer's line, sent together.
    constexpr int sent = 10;
    const auto neighbour = fromNeighbour(compose(R"(
        for job in $(seq {}); do
            ipptool -tv -f {} ipp://$engine:6311/ipp/print/{} print-job.test &
        done
        wait)",
                                                 sent, pdfPath, queueKey));
    const auto refused = [&] { return int(neighbour->output().count("status-code = server-error-busy")); };
    ASSERT_TRUE(eventually([&] { return queued() + refused() == sent; }, 30s)) << neighbour->output().toStdString();
    printLocallyBehind(jobTime);
    // Those beyond its share were refused, as a full line refuses, and CUPS there would try them again.
    EXPECT_EQ(refused(), sent - 8) << neighbour->output().toStdString();
    neighbour->stop();
}

TEST_F(PrinterLineTest, AnotherComputersRawDataThroughTheRelayWaitsInTheSameLine) {
    ASSERT_TRUE(ShareSettingsStore(paths).save({.allowed = {"raw"}}, queueKey));
    // Together they take longer than a send waits for the printer's lock.
    constexpr std::chrono::milliseconds rawTime{5000};
    const qsizetype size = printer.faults().bytesPerSecond * rawTime.count() / 1000;
    const auto neighbour = fromNeighbour(compose(R"(
        body="^XA^FO20,20^FD$(head -c {} /dev/zero | tr '\0' 'x')^FS^XZ"
        for job in $(seq 6); do
            (exec {socket}<>/dev/tcp/$engine/6311
             printf 'POST /vel/v1/printers/{}/raw HTTP/1.1\r\nHost: %s:6311\r\n' $engine >&$socket
             printf 'Content-Type: application/octet-stream\r\nContent-Length: %d\r\n\r\n' ${#body} >&$socket
             printf '%s' "$body" >&$socket
             cat <&$socket) &
        done
        wait)",
                                                 size, queueKey));
    ASSERT_TRUE(eventually([&] { return !printer.received().isEmpty(); }, 30s)) << neighbour->output().toStdString();
    QThread::sleep(1); // The others are on their way at once; this is for the engine to have read them.
    printLocallyBehind(rawTime);
    EXPECT_TRUE(eventually([&] { return neighbour->output().count("\"delivered\"") == 6; }, 60s))
        << neighbour->output().toStdString();
}

TEST_F(PrinterLineTest, ThisComputersJobGoesBetweenTheLabelsOfAnotherComputersLongJobWhichAllComeOutOnceInOrder) {
    constexpr int pages = 10; // Over half a minute at the printer's pace.
    printer.setFaults({.bytesPerSecond = printerPace});
    const auto neighbour = fromNeighbour(compose("ipptool -tv -f {} ipp://$engine:6311/ipp/print/{} print-job.test",
                                                 saved(other, "pages.pdf", heavyPages(pages)), queueKey));
    ASSERT_NO_FATAL_FAILURE(printLocallyWhileNeighboursLabelsGo());
    ASSERT_TRUE(eventually([&] { return neighbour->output().contains("[PASS]"); }, 120s))
        << neighbour->output().toStdString();

    QList<int> numbers;
    int local = 0;
    for (const sim::Label& label : printer.labels()) {
        if (label.barcodeTexts().contains(this->label.barcode))
            ++local;
        else
            numbers.append(pageNumber(label));
    }
    EXPECT_EQ(local, 1);
    QList<int> expected(pages);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(printer.errors(), QStringList());
}

TEST_F(PrinterLineTest, AnotherComputersRawDataIsBoundedByAboutOneLabelAndThisComputersJobWaitsForThatAtMost) {
    ASSERT_TRUE(ShareSettingsStore(paths).save({.allowed = {"raw"}}, queueKey));
    printer.setFaults({.bytesPerSecond = printerPace});
    // A 4 x 6 inch label of dots with its picture written out in hexadecimal, as label software does. Announced 32
    // times over, it is refused by its header; once, it prints.
    const auto neighbour = fromNeighbour(compose(R"(
        body="^XA^FO0,0^GFA,124236,124236,102,$(head -c 124236 /dev/urandom | od -An -v -tx1 | tr -d ' \n')^FS^XZ"
        for labels in 32 1; do
            exec {socket}<>/dev/tcp/$engine/6311
            printf 'POST /vel/v1/printers/{}/raw HTTP/1.1\r\nHost: %s:6311\r\n' $engine >&$socket
            printf 'Content-Type: application/octet-stream\r\nContent-Length: %d\r\n\r\n' $((${#body} * labels)) >&$socket
            [ $labels = 1 ] && printf '%s' "$body" >&$socket
            cat <&$socket
            echo
        done)",
                                                 queueKey));
    ASSERT_NO_FATAL_FAILURE(printLocallyWhileNeighboursLabelsGo());
    ASSERT_TRUE(eventually([&] { return neighbour->output().contains("\"delivered\""); }, 60s))
        << neighbour->output().toStdString();
    EXPECT_THAT(neighbour->output(), HasText("413 Payload Too Large"));
    EXPECT_THAT(neighbour->output(), HasText("Send fewer labels at a time."));
    EXPECT_EQ(printer.labelCount(), 2);
}

// A printer that takes a second for each label: another computer's copies of a page each go as a piece of their own, so
// that this computer's label comes out after the one under way and what the printer's connection holds of the next,
// not after all of them; and each copy comes out once.
TEST_F(PrinterLineTest, ThisComputersLabelGoesBetweenTheCopiesOfAnotherComputersJobWhichAllComeOutOnce) {
    constexpr int copies = 12;
    printer.setFaults({.labelTime = labelTime});
    const auto neighbour = fromNeighbour(compose("ipptool -tv -f {} ipp://$engine:6311/ipp/print/{} {}",
                                                 saved(other, "page.pdf", heavyPages(1)), queueKey,
                                                 saved(other, "copies.test", withCopies(copies))));
    ASSERT_TRUE(eventually([&] { return printer.labelCount() > 0; }, 60s)) << neighbour->output().toStdString();
    const sim::Instant sentAt = sim::Instant::clock::now();
    const IppMessage answer = IppRequest(IPP_OP_PRINT_JOB, queueKey).document(pdf).send();
    EXPECT_EQ(answer.status(), IPP_STATUS_OK) << answer.text("status-message").value_or("").toStdString();
    ASSERT_TRUE(eventually([&] { return neighbour->output().contains("[PASS]"); }, 120s))
        << neighbour->output().toStdString();

    const Place local = placeOfLocalLabel(sentAt);
    std::cout << compose("This computer's label came out after {} others, {} ms after it was sent\n", local.before,
                         local.after.count())
                     .toStdString();
    EXPECT_GE(local.before, 1);
    EXPECT_LE(local.before, 4);
    EXPECT_LT(local.after, 6 * labelTime);
    const QList<sim::Label> labels = printer.labels();
    EXPECT_EQ(std::ranges::count_if(labels, [](const sim::Label& label) { return pageNumber(label) == 1; }), copies);
    EXPECT_EQ(labels.size(), copies + 1);
    EXPECT_EQ(printer.errors(), QStringList());
}

// The honest control: this computer's own job is not cut for this computer's next, whose label comes out after all
// the copies of the one under way; and the copies of this computer's own job go as the printer's count, at once.
TEST_F(PrinterLineTest, ThisComputersLabelStillWaitsForAllTheCopiesOfThisComputersJobUnderWay) {
    constexpr int copies = 6;
    printer.setFaults({.labelTime = labelTime});
    auto first = std::async(std::launch::async, [&] {
        return IppRequest(IPP_OP_PRINT_JOB, queueKey).integer("copies", copies).document(heavyPages(1)).send();
    });
    ASSERT_TRUE(eventually([&] { return printer.labelCount() > 0; }, 60s));
    const sim::Instant sentAt = sim::Instant::clock::now();
    const IppMessage answer = IppRequest(IPP_OP_PRINT_JOB, queueKey).document(pdf).send();
    EXPECT_EQ(answer.status(), IPP_STATUS_OK) << answer.text("status-message").value_or("").toStdString();
    EXPECT_EQ(first.get().status(), IPP_STATUS_OK);

    EXPECT_EQ(placeOfLocalLabel(sentAt).before, copies);
    EXPECT_EQ(printer.labelCount(), copies + 1);
    // One piece, with the printer's own count: `^PQ6` once.
    EXPECT_EQ(printer.count("^PQ6"), 1);
}

// Another computer's raw data is bounded by what the printer prints, every copy counted: a short stream of counts
// is refused whole, and this computer's label comes out at once; a label of a few copies prints them all, once.
TEST_F(PrinterLineTest, AnotherComputersRawDataIsBoundedByTheLabelsThatItPrints) {
    ASSERT_TRUE(ShareSettingsStore(paths).save({.allowed = {"raw"}}, queueKey));
    printer.setFaults({.labelTime = labelTime});
    // Each body in a request of its own, one after another; printf writes the line ends.
    const auto posting = [&](const QStringList& bodies) {
        QString script = R"(
            post() {
                exec {socket}<>/dev/tcp/$engine/6311
                printf 'POST /vel/v1/printers/)" +
                         QString(queueKey) + R"(/raw HTTP/1.1\r\nHost: %s:6311\r\n' $engine >&$socket
                printf 'Content-Type: application/octet-stream\r\nContent-Length: %d\r\n\r\n' ${#1} >&$socket
                printf '%s' "$1" >&$socket
                cat <&$socket
                echo
            })";
        for (const QString& body : bodies)
            script += compose("\npost \"$({})\"", body);
        return fromNeighbour(script);
    };
    const QString program = R"(printf 'SIZE 2,1\r\nCLS\r\nTEXT 10,10,"3",0,1,1,"Parcel 7"\r\n')";
    const auto counts = posting({program + R"(; printf 'PRINT 1,999\r\n')",
                                 program + R"(; for n in $(seq 10000); do printf 'PRINT 999\r\n'; done)"});
    ASSERT_TRUE(eventually([&] { return counts->output().count("HTTP/1.1 ") == 2; }, 60s))
        << counts->output().toStdString();
    const sim::Instant sentAt = sim::Instant::clock::now();
    const IppMessage answer = IppRequest(IPP_OP_PRINT_JOB, queueKey).document(pdf).send();
    EXPECT_EQ(answer.status(), IPP_STATUS_OK) << answer.text("status-message").value_or("").toStdString();
    const Place local = placeOfLocalLabel(sentAt);
    EXPECT_EQ(local.before, 0);
    EXPECT_LT(local.after, 3 * labelTime);
    EXPECT_EQ(counts->output().count("\"refused-setting-command\""), 2) << counts->output().toStdString();
    EXPECT_THAT(counts->output(), HasText("Send fewer labels at a time."));

    const auto few = posting({program + R"(; printf 'PRINT 1,3\r\n')"});
    ASSERT_TRUE(eventually([&] { return few->output().contains("\"delivered\""); }, 60s))
        << few->output().toStdString();
    EXPECT_EQ(printer.labelCount(), 1 + 3);
    EXPECT_EQ(printer.errors(), QStringList());
}

}

}
