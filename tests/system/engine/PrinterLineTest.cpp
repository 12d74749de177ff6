#include "core/Compose.h"
#include "share/ShareSettings.h"
#include "system/engine/EngineHostTest.h"

#include <QElapsedTimer>
#include <QThread>

#include <iostream>

namespace corvane::test {

namespace {

constexpr char queueKey[] = "7731R00001E/lan";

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

}

}
