// Documents dropped into a queue's folder of the simulation, printed through the host's real CUPS, and filed by how
// CUPS ended their jobs.

#include "demo/DropFolder.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Json.h"
#include "demo/CupsJobs.h"
#include "kit/Await.h"
#include "kit/HostTest.h"
#include "kit/TestClocks.h"
#include "link/EngineStatusFiles.h"
#include "link/LookupSnapshot.h"
#include "printer-sim/LanPort.h"

#include <QTemporaryDir>

#include <iostream>
#include <sstream>

namespace corvane::test {

using namespace testing;

namespace {

const QByteArray label = "^XA^FO20,20^A0N,30,30^FDonce^FS^XZ";

/// What the drop folder tells the person, who reads it where the run was started.
class Said {
public:
    Said() : m_kept(std::cout.rdbuf(m_said.rdbuf())) {}
    ~Said() { std::cout.rdbuf(m_kept); }
    Said(const Said&) = delete;
    Said& operator=(const Said&) = delete;

    [[nodiscard]] QString text() const { return QString::fromStdString(m_said.str()); }

private:
    std::stringstream m_said;
    std::streambuf* m_kept;
};

class DropFolderTest : public HostTest {
protected:
    void SetUp() override {
        for (const char* queue : {"Raw", "Stopped"})
            ASSERT_THAT(host.run({"lpadmin", "-p", queue, "-E", "-v", "socket://10.77.0.2:9100"}), Succeeded());
        ASSERT_THAT(host.run({"cupsdisable", "Stopped"}), Succeeded());
        documents.serve(); // Makes the queues' folders.
    }

    /// A queue through the engine, for the network printer.
    void addEngineQueue() {
        const QJsonArray registry{QJsonObject{{"serialNumber", printer.serial()},
                                              {"model", printer.identity().model},
                                              {"connectionType", "LAN"},
                                              {"ipAddress", printer.lan.address()}}};
        ASSERT_TRUE(Json::writeFile(LookupSnapshot::path(paths), registry));
        engine = host.start({"corvane", "--print-engine"});
        const QString served = printer.serial() + "/lan";
        ASSERT_TRUE(eventually([&] {
            return EngineServingFile::keys(EngineServingFile::load(EngineServingFile::path(paths))).contains(served);
        })) << engine->output().toStdString();
        ASSERT_THAT(host.run({"lpadmin", "-p", "Engine", "-E", "-v", "ipp://localhost:6311/ipp/print/" + served, "-m",
                              "everywhere"}),
                    Succeeded());
        ASSERT_TRUE(eventually([&] {
            return host.run({"lpoptions", "-p", "Engine", "-l"}).output.contains("PageSize");
        }));
        documents.serve();
    }

    /// As a person drops it, finished a while ago.
    void drop(const QString& queue, const QString& name, const QByteArray& content = label) {
        const QString path = compose("{}/{}/{}", folder.path(), queue, name);
        ASSERT_TRUE(Files::writeAtomically(path, content));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-5), QFileDevice::FileModificationTime));
    }

    [[nodiscard]] QString user() const { return host.run({"id", "-un"}).text().trimmed(); }

    /// The number of the job that CUPS has for the document that was dropped into the queue's folder last.
    [[nodiscard]] QString lastJob(const QString& queue) const {
        const QString jobs = host.run({"lpstat", "-o", queue}, {{"LC_ALL", "C"}}).text();
        QString last;
        for (const auto& match :
             QRegularExpression(compose(R"(^({}-\d+) )", queue), QRegularExpression::MultilineOption).globalMatch(jobs))
            last = match.captured(1);
        return last;
    }

    [[nodiscard]] bool isIn(const QString& where) const { return QFile::exists(folder.filePath(where)); }

    /// Serves until `where` exists.
    [[nodiscard]] bool filed(const QString& where) {
        return eventually([&] {
            documents.serve();
            return isIn(where);
        });
    }

    [[nodiscard]] QString reason(const QString& document) const {
        return QString::fromUtf8(Files::read(folder.filePath(document + ".reason.txt")).value_or("no reason"));
    }

    sim::NetworkPrinter printer{"10.77.0.2"};
    std::unique_ptr<Process> engine;
    const QTemporaryDir folder;
    ManualClock steady;
    Said said;
    DropFolder documents{folder.path(), "shown", host, steady, 1min};
};

}

TEST_F(DropFolderTest, ADocumentIsPrintedOnlyOnceItsJobHasCompletedAndOtherwiseGivesCupsReason) {
    drop("Stopped", "held.zpl");
    drop("Stopped", "canceled.zpl");
    documents.serve();
    drop("Raw", "label.zpl");
    ASSERT_TRUE(filed("Raw/printed/label.zpl"));
    EXPECT_EQ(printer.labelCount(), 1);
    EXPECT_FALSE(isIn("Raw/label.zpl"));

    // CUPS has them, and keeps them while their queue is stopped: they stay where they were dropped.
    EXPECT_TRUE(isIn("Stopped/held.zpl"));
    EXPECT_TRUE(isIn("Stopped/canceled.zpl"));
    const QString jobs = host.run({"lpstat", "-o", "Stopped"}, {{"LC_ALL", "C"}}).text();
    const QString canceled = QRegularExpression(R"(^(Stopped-\d+) .*$)", QRegularExpression::MultilineOption)
                                 .globalMatch(jobs)
                                 .next()
                                 .captured(1);
    ASSERT_THAT(host.run({"cancel", canceled}), Succeeded());
    ASSERT_TRUE(filed("Stopped/not printed/canceled.zpl"));
    // CUPS gives only "processing-to-stop-point" for it, whoever canceled it, and it never left its stopped queue.
    EXPECT_THAT(reason("Stopped/not printed/canceled.zpl"),
                HasText(compose("Its user, {}, or an administrator canceled the job; CUPS does not say which. It had "
                                "not begun to print, so nothing of it reached the printer.",
                                user())));

    // However long its queue stays stopped, it is not given up on: it prints when the queue is resumed.
    steady.advance(10min);
    documents.serve();
    EXPECT_TRUE(isIn("Stopped/held.zpl"));
    EXPECT_FALSE(isIn("Stopped/not printed/held.zpl"));
    ASSERT_THAT(host.run({"cupsenable", "Stopped"}), Succeeded());
    ASSERT_TRUE(filed("Stopped/printed/held.zpl"));
    EXPECT_EQ(printer.labelCount(), 2);

    // What names the labels: each queue's jobs that printed, and not the one canceled before it began.
    const auto queues = CupsJobs::queueJobs();
    ASSERT_TRUE(queues);
    const auto queue = [&](const QString& name) {
        return *std::ranges::find(*queues, name, &CupsJobs::QueueJob::queue);
    };
    EXPECT_EQ(queue("Raw").deviceURI, "socket://10.77.0.2:9100");
    EXPECT_THAT(queue("Raw").jobs, SizeIs(1));
    EXPECT_THAT(queue("Stopped").jobs, SizeIs(1));
    EXPECT_LT(queue("Stopped").jobs.value(0), queue("Raw").jobs.value(0)) << "sent first, printed last";
}

/// Who canceled a job, as far as CUPS tells it, and whether any of it can have reached the printer. CUPS names neither
/// the user nor an administrator (root here) when either cancels.
TEST_F(DropFolderTest, ACanceledJobSaysWhoCanceledItAndWhetherAnyOfItCanHavePrinted) {
    ASSERT_NO_FATAL_FAILURE(addEngineQueue());
    printer.setFaults({.stalled = true}); // So that a job of "Raw" or "Engine" is still being sent when it is canceled.
    const QString someone =
        compose("Its user, {}, or an administrator canceled the job; CUPS does not say which.", user());
    const QString notBegun = someone + " It had not begun to print, so nothing of it reached the printer.";
    const QString begun =
        someone + " It had begun to print, so any part that had already reached the printer may have printed.";
    const struct {
        const char* queue;
        bool byRoot;
        QString reason;
    } cases[] = {
        {"Stopped", false, notBegun}, {"Stopped", true, notBegun}, {"Raw", false, begun},
        {"Raw", true, begun},         {"Engine", false, begun},
    };
    int number = 0;
    for (const auto& row : cases) {
        const QString name = compose("{}.zpl", ++number);
        drop(row.queue, name);
        documents.serve();
        const QString job = lastJob(row.queue);
        ASSERT_FALSE(job.isEmpty()) << name;
        if (row.queue != QString("Stopped"))
            ASSERT_TRUE(eventually([&] {
                return host.run({"lpstat", "-p", row.queue}).text().contains("now printing");
            }));
        const QStringList cancel{"cancel", job};
        ASSERT_THAT(row.byRoot ? host.runAsRoot(cancel) : host.run(cancel), Succeeded()) << name;
        const QString filed = compose("{}/not printed/{}", row.queue, name);
        ASSERT_TRUE(this->filed(filed)) << name;
        EXPECT_THAT(reason(filed), HasText(row.reason)) << name;
    }
    EXPECT_EQ(printer.labelCount(), 0);
}

TEST_F(DropFolderTest, APausedQueueIsToldAsPausedAndAStoppedOneByItsReason) {
    ASSERT_THAT(host.run({"cupsdisable", "-r", "Out of labels", "Raw"}), Succeeded());
    drop("Stopped", "paused.zpl");
    drop("Raw", "stopped.zpl");
    const auto told = [&](const char* words) {
        return eventually([&] {
            documents.serve();
            return said.text().contains(words);
        });
    };
    EXPECT_TRUE(told("paused.zpl waits (job ")) << said.text().toStdString();
    EXPECT_THAT(said.text(), HasText(", as its queue is paused;"));
    EXPECT_TRUE(told("stopped.zpl waits (job ")) << said.text().toStdString();
    EXPECT_THAT(said.text(), HasText(", as its queue is stopped: Out of labels;"));
    EXPECT_FALSE(said.text().contains("Paused"));
}

// The run's CUPS ends with it, while its folders stay for the next run, whose queues are not paused.
TEST_F(DropFolderTest, WhatTheRunHasNotSeenPrintedWhenItEndsIsNotPrintedAndNeverByTheNextRun) {
    drop("Stopped", "held-back.zpl");
    drop("Raw", "printing.zpl");
    documents.serve();
    ASSERT_TRUE(eventually([&] {
        return host.run({"lpstat", "-W", "completed", "-o", "Raw"}).output.contains("Raw-");
    }));
    documents.end(); // Before it has looked at the job that printed.
    EXPECT_EQ(printer.labelCount(), 1);
    EXPECT_TRUE(isIn("Raw/printed/printing.zpl"));
    ASSERT_TRUE(isIn("Stopped/not printed/held-back.zpl"));
    EXPECT_THAT(reason("Stopped/not printed/held-back.zpl"), HasText("the run ended before CUPS said that it printed"));
    EXPECT_THAT(said.text(), HasText("held-back.zpl not printed (job "));
    EXPECT_FALSE(isIn("Stopped/held-back.zpl"));

    // One that a run which ended otherwise left, and one dropped while no run went; and two that have the names of
    // documents filed already, which stay as they were, with their reasons.
    drop("Raw", "left.zpl");
    drop("Stopped", "held-back.zpl", "^XA^FDsecond^FS^XZ");
    QDir(folder.path()).mkpath("Gone");
    drop("Gone", "old.zpl");
    DropFolder next(folder.path(), "shown", host, steady, 1min);
    for (int look = 0; look < 3; ++look)
        next.serve();
    for (const char* document : {"Raw/not printed/left.zpl", "Gone/not printed/old.zpl"}) {
        ASSERT_TRUE(isIn(document)) << document;
        EXPECT_THAT(reason(document), HasText("drop it again to print it")) << document;
    }
    EXPECT_THAT(said.text(), HasText("left.zpl is from before this run"));
    EXPECT_THAT(reason("Stopped/not printed/held-back.zpl"), HasText("the run ended before CUPS said that it printed"));
    EXPECT_EQ(Files::read(folder.filePath("Stopped/not printed/held-back (2).zpl")), "^XA^FDsecond^FS^XZ");
    EXPECT_THAT(reason("Stopped/not printed/held-back (2).zpl"), HasText("drop it again to print it"));
    EXPECT_THAT(said.text(), HasText("held-back.zpl goes into \"not printed\" as held-back (2).zpl"));
    EXPECT_EQ(printer.labelCount(), 1);
    EXPECT_TRUE(host.run({"lpstat", "-o", "Raw"}, {{"LC_ALL", "C"}}).text().isEmpty());

    // Dropped again, it prints.
    ASSERT_TRUE(QFile::rename(folder.filePath("Raw/not printed/left.zpl"), folder.filePath("Raw/left.zpl")));
    ASSERT_TRUE(eventually([&] {
        next.serve();
        return isIn("Raw/printed/left.zpl");
    }));
    EXPECT_EQ(printer.labelCount(), 2);
    drop("Raw", "printing.zpl", "^XA^FDagain^FS^XZ");
    ASSERT_TRUE(eventually([&] {
        next.serve();
        return isIn("Raw/printed/printing (2).zpl");
    }));
    EXPECT_EQ(Files::read(folder.filePath("Raw/printed/printing.zpl")), label);
}

TEST_F(DropFolderTest, ADocumentInAFolderWhoseQueueDoesNotExistWaitsForItAndIsToldSoOnce) {
    QDir(folder.path()).mkpath("Later");
    drop("Later", "early.zpl");
    for (int look = 0; look < 3; ++look)
        documents.serve();
    EXPECT_EQ(said.text().count("early.zpl waits for the queue Later"), 1) << said.text().toStdString();
    EXPECT_TRUE(isIn("Later/early.zpl"));

    ASSERT_THAT(host.run({"lpadmin", "-p", "Later", "-E", "-v", "socket://10.77.0.2:9100"}), Succeeded());
    ASSERT_TRUE(filed("Later/printed/early.zpl"));
    EXPECT_EQ(printer.labelCount(), 1);
    EXPECT_EQ(said.text().count("early.zpl waits for the queue Later"), 1);
}

TEST_F(DropFolderTest, AJobThatTakesTooLongIsNotPrintedUntilItCompletesAfterAll) {
    printer.setFaults({.stalled = true});
    drop("Raw", "slow.zpl");
    documents.serve();
    steady.advance(1min);
    ASSERT_TRUE(filed("Raw/not printed/slow.zpl"));
    EXPECT_THAT(reason("Raw/not printed/slow.zpl"), HasText("CUPS keeps it, so it may print yet"));

    printer.setFaults({});
    ASSERT_TRUE(filed("Raw/printed/slow.zpl"));
    EXPECT_FALSE(isIn("Raw/not printed/slow.zpl"));
    EXPECT_FALSE(isIn("Raw/not printed/slow.zpl.reason.txt"));
    EXPECT_EQ(printer.labelCount(), 1);
}

TEST_F(DropFolderTest, ADocumentThatTheEngineOrCupsRefusesIsNotPrintedWithTheReason) {
    ASSERT_NO_FATAL_FAILURE(addEngineQueue());
    // One that the engine cannot tell, and a PDF cut short, which CUPS's own filter cannot read.
    const std::tuple<const char*, QByteArray, const char*> documents[] = {
        {"noise.bin", QByteArray("not a document \0\1\2", 18),
         "CUPS aborted the job: The document's format is unknown."},
        {"cut.pdf",
         "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages /Kids [3 0 R]",
         "CUPS aborted the job: The document could not be read, so none of it was printed."},
    };
    for (const auto& [name, content, why] : documents) {
        drop("Engine", name, content);
        const QString filed = compose("Engine/not printed/{}", name);
        ASSERT_TRUE(this->filed(filed)) << name;
        EXPECT_THAT(reason(filed), HasText(why));
        EXPECT_THAT(reason(filed), Not(HasText("cancels or holds"))) << "nobody did";
    }
    EXPECT_FALSE(isIn("Engine/printed"));
    EXPECT_EQ(printer.labelCount(), 0);
    EXPECT_THAT(engine->stop(), Succeeded());
}

}
