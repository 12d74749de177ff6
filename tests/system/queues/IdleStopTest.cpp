#include "queues/IdleStop.h"

#include "kit/HostTest.h"
#include "printer-sim/LanPort.h"

#include <QDir>

#include <thread>

namespace corvane::test {

namespace {

const QString queue = "Labels";

/// CUPS's tools as they are, except that a job is sent to the queue the moment the stop's look at the jobs has
/// ended, before the stop: the moment in which CUPS could start a job that the look did not see.
class SendingAfterTheLook final : public ProcessRunner {
public:
    SendingAfterTheLook(const Host& host, QString job) : m_host(host), m_job(std::move(job)) {}

    ProcessResult run(const ProcessRequest& request) override {
        ProcessResult result = m_system.run(request);
        const bool isTheLook = request.program.endsWith("/lpstat") && request.arguments.contains("-o");
        if (isTheLook && !sent)
            sent = m_host.run({"lp", "-d", queue, "-o", "raw", m_job});
        return result;
    }

    std::optional<ProcessResult> sent;

private:
    SystemProcessRunner m_system;
    const Host& m_host;
    const QString m_job;
};

class IdleStopOnCups : public HostTest {
protected:
    void SetUp() override {
        ASSERT_THAT(host.run({"lpadmin", "-p", queue, "-E", "-v", "socket://" + printerAddress}), Succeeded());
        writeFile(job, "^XA^FO10,10^A0N,30,30^FDsent-in-the-stop^FS^XZ\n");
    }

    [[nodiscard]] QString lpstat(const QStringList& arguments) const {
        return host.run(QStringList("lpstat") + arguments).text();
    }

    const QString printerAddress = "10.77.0.5";
    sim::NetworkPrinter printer{printerAddress};
    const QString job = QDir::tempPath() + "/stop-job.zpl";
};

}

// Were the queue not refusing jobs around its look and its stop, CUPS would take this one and start it, or hold it in
// line on the stopped queue: the stop puts a job that it cuts back in line, to print again whole once the user
// resumes the queue. Were it left refusing, every later job would be turned away.
TEST_F(IdleStopOnCups, AJobSentBetweenTheLookAndTheStopIsRefusedAndTheQueueTakesJobsAfterwards) {
    SendingAfterTheLook tools(host, job);
    CupsTools cups(tools, {});
    const IdleStop::Result result = IdleStop::stop(cups, {queue}, "Firmware upload");

    ASSERT_TRUE(tools.sent) << "the stop did not look at the jobs";
    EXPECT_FALSE(tools.sent->succeeded()) << "CUPS took a job in the moment of the stop";
    EXPECT_THAT(tools.sent->text().toStdString(), testing::HasSubstr("not accepting jobs"));
    EXPECT_EQ(result.stopped, QStringList(queue));
    EXPECT_THAT(result.refusing, IsEmpty());
    EXPECT_THAT(lpstat({"-p", queue}).toStdString(), testing::HasSubstr("disabled"));
    EXPECT_THAT(lpstat({"-a", queue}).toStdString(), testing::HasSubstr("accepting requests"));
    EXPECT_EQ(lpstat({"-o"}), "") << "a job is in line on the stopped queue";

    // Resumed, as after the upload: it takes the next job and prints only that.
    ASSERT_THAT(host.run({"cupsenable", queue}), Succeeded());
    writeFile(job, "^XA^FO10,10^A0N,30,30^FDafter-the-stop^FS^XZ\n");
    ASSERT_THAT(host.run({"lp", "-d", queue, "-o", "raw", job}), Succeeded());
    ASSERT_TRUE(eventually([&] { return printer.labelCount() >= 1 && lpstat({"-o"}).isEmpty(); }, 30s));
    std::this_thread::sleep_for(2s); // A job put back in line would start again now.
    ASSERT_EQ(printer.labelCount(), 1);
    EXPECT_THAT(printer.labels()[0].texts, Contains("after-the-stop"));
}

}
