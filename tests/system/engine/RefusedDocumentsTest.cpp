// Documents that are refused on their way through this computer's CUPS, by CUPS's own filters or by the engine: the
// job ends, with the reason in words beside it where `lpstat` and the window show it, and the queue goes on.

#include "core/Compose.h"
#include "system/engine/EngineHostTest.h"

#include <QBuffer>
#include <QImage>

namespace corvane::test {

namespace {

class RefusedDocumentsTest : public EngineHostTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {"7731R00001E/lan"}));
        ASSERT_NO_FATAL_FAILURE(addQueue(host, "Labels", "ipp://localhost:6311/ipp/print/7731R00001E/lan"));
    }

    void lp(const QString& name, const QByteArray& document, const QString& queue = "Labels") const {
        ASSERT_THAT(host.run({"lp", "-d", queue, saved(host, name, document)}), Succeeded());
    }

    [[nodiscard]] QString endOfJob(int job) const {
        static const QStringList ends{"completed", "canceled", "aborted"};
        QString state;
        EXPECT_TRUE(eventually([&] { return ends.contains(state = cupsJobState(host, job)); })) << state.toStdString();
        return state;
    }

    /// What `lpstat` tells of the ended jobs: each one's message, as "Status: …".
    [[nodiscard]] QString endedJobs(const QString& queue = "Labels") const {
        return host.run({"lpstat", "-W", "completed", "-l", "-o", queue}, {{"LC_ALL", "C"}}).text();
    }

    static QByteArray png(const QImage& picture) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return bytes;
    }

    sim::NetworkPrinter printer{"10.77.0.2"};
};

TEST_F(RefusedDocumentsTest, APdfThatCupsCannotReadEndsAbortedWithItsReasonAndTheNextJobPrints) {
    // Cut off in its middle, as a download that broke off leaves it: CUPS's filter cannot read it, and CUPS would
    // keep the job stopped for good, while its queue shows nothing wrong.
    lp("cut.pdf", pdf.left(pdf.size() / 2));
    EXPECT_EQ(endOfJob(1), "aborted");
    const QString ended = endedJobs();
    EXPECT_THAT(ended, HasText("Status: The document could not be read, so none of it was printed."));
    EXPECT_THAT(ended, HasText("unable to find trailer dictionary")) << "CUPS's own words are kept beside ours";
    EXPECT_EQ(printer.exchanges().size(), 0);

    lp("whole.pdf", pdf);
    EXPECT_EQ(endOfJob(2), "completed");
    EXPECT_EQ(printer.labelCount(), 1);
    EXPECT_THAT(host.run({"lpstat", "-p", "Labels"}).text(), Not(HasText("disabled")));
    EXPECT_THAT(logText("structured.log"), HasText("CUPS job 1 of Labels (\"cut.pdf\"): CUPS could not read"));
}

// One of ours that prints past the engine, with the maker's driver, as the installer makes where the engine does not
// serve the printer: CUPS keeps its job stopped just the same.
TEST_F(RefusedDocumentsTest, APdfThatCupsCannotReadOnAQueueWithTheMakersDriverEndsAbortedToo) {
    const QString queue = "Velmora-7731R-LAN";
    ASSERT_THAT(host.run({"lpadmin", "-p", queue, "-E", "-v", "socket://10.77.0.2:9100", "-P",
                          "/usr/share/ppd/corvane/7731R-Mac-Driver.ppd"}),
                Succeeded());
    lp("cut.pdf", pdf.left(pdf.size() / 2), queue);
    EXPECT_EQ(endOfJob(1), "aborted");
    EXPECT_THAT(endedJobs(queue), HasText("Status: The document could not be read, so none of it was printed."));
    EXPECT_EQ(printer.exchanges().size(), 0);
    EXPECT_THAT(host.run({"lpstat", "-p", queue}).text(), Not(HasText("disabled")));
}

TEST_F(RefusedDocumentsTest, AJobThatCupsKeepsForAnyOtherReasonIsLeftToItsUser) {
    // A queue whose backend stops it after a send that failed, keeping the job, and a job that its user holds.
    ASSERT_THAT(host.run({"lpadmin", "-p", "Nameless", "-E", "-v", "ipp://localhost:6311/ipp/print", "-m", "raw"}),
                Succeeded());
    const QString label = saved(host, "label.zpl", "^XA^FO20,20^FDkept^FS^XZ\n");
    ASSERT_THAT(host.run({"lp", "-d", "Nameless", label}), Succeeded());
    ASSERT_TRUE(eventually([&] { return host.run({"lpstat", "-p", "Nameless"}).text().contains("disabled"); }));
    ASSERT_THAT(host.run({"lp", "-d", "Labels", "-H", "hold", label}), Succeeded());
    // Each one that CUPS cannot read is ended at a later look at CUPS's jobs than the one before it, and both looks
    // found the kept jobs there.
    for (const int job : {3, 4}) {
        lp("cut.pdf", pdf.left(pdf.size() / 2));
        EXPECT_EQ(endOfJob(job), "aborted");
    }
    EXPECT_EQ(cupsJobState(host, 1), "pending");
    EXPECT_EQ(cupsJobState(host, 2), "pending-held");
    ASSERT_THAT(host.run({"lp", "-i", "2", "-H", "resume"}), Succeeded());
    EXPECT_EQ(endOfJob(2), "completed");
    EXPECT_EQ(printer.labelCount(), 1);
}

TEST_F(RefusedDocumentsTest, TheEnginesReasonForRefusingADocumentIsBesideItsCupsJob) {
    QImage wide(40'000, 10, QImage::Format_Mono);
    wide.fill(1);
    const QByteArray damaged = png(QImage(400, 600, QImage::Format_Mono)).left(60) + QByteArray(200, '\x7f');
    // CUPS passes pictures to the engine as they are.
    const std::tuple<const char*, QByteArray, const char*> documents[] = {
        {"wide.png", png(wide), "The PNG picture is too large to print: 40000 x 10 pixels."},
        {"damaged.png", damaged, "The PNG picture is damaged."},
    };
    int job = 0;
    for (const auto& [name, document, reason] : documents) {
        SCOPED_TRACE(name);
        lp(name, document);
        // Ended as CUPS ends a job that the engine could not print whole, not as one that the user cancelled.
        EXPECT_EQ(endOfJob(++job), "aborted");
        const QString ended = endedJobs().section(compose("Labels-{} ", job), 1);
        EXPECT_THAT(ended.section(u'\n', 1, 1), HasText(compose("Status: {}", reason))) << ended.toStdString();
    }
    EXPECT_EQ(printer.exchanges().size(), 0);
    lp("label.pdf", pdf);
    EXPECT_EQ(endOfJob(++job), "completed");
}

}

}
