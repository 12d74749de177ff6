#include "core/Compose.h"
#include "share/ShareSettings.h"
#include "system/engine/EngineHostTest.h"

#include <QElapsedTimer>
#include <QThread>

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

    static constexpr std::chrono::milliseconds jobTime{2500};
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

}

}
