// Jobs of several documents, as `lp a.pdf b.pdf` makes them: CUPS's filters write each document in turn into the one
// stream that its backend sends to the engine as one document. Every document prints, once and in order, and a job
// whose part cannot be read fails with the reason.
#include "core/Compose.h"
#include "system/engine/EngineHostTest.h"

#include <QRegularExpression>

#include <algorithm>

namespace corvane::test {

namespace {

constexpr char uri[] = "ipp://localhost:6311/ipp/print/7731R00001E/lan";

class SeveralDocumentsTest : public EngineHostTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {"7731R00001E/lan"}));
        ASSERT_NO_FATAL_FAILURE(addQueue(host, "Labels", uri));
    }

    /// CUPS's number of the job.
    int lp(const QStringList& files) const {
        const ProcessResult sent = host.run(QStringList{"lp", "-d", "Labels"} + files);
        EXPECT_THAT(sent, Succeeded());
        return sent.text().section("Labels-", 1).section(u' ', 0, 0).toInt();
    }

    [[nodiscard]] QString endOfJob(int job) const {
        static const QStringList ends{"completed", "canceled", "aborted"};
        QString state;
        EXPECT_TRUE(eventually([&] { return ends.contains(state = cupsJobState(host, job)); }, 120s)) << state;
        return state;
    }

    /// The barcodes of the labels that came out, in their order.
    [[nodiscard]] QStringList barcodes() const {
        QStringList codes;
        for (const sim::Label& label : printer.labels())
            codes += label.barcodeTexts().filter(QRegularExpression("^(?!https://)"));
        return codes;
    }

    static QStringList codesOf(const sample::ShippingLabel& document) {
        QStringList codes;
        for (int index = 0; index < document.pages; ++index)
            codes.append(document.barcodeOn(index));
        return codes;
    }

    /// Prints `files` again at the printer's pace, restarts cupsd once `labelsOut` of its labels have come out, and
    /// expects each of `all` to come out once, with CUPS showing the job completed.
    void restartCupsOnceLabelsAreOut(const QStringList& files, const QStringList& all, qsizetype labelsOut) {
        const qsizetype bytesPerLabel = printer.received().size() / all.size();
        printer.forget();
        printer.setFaults({.bytesPerSecond = bytesPerLabel});
        const int again = lp(files);
        ASSERT_TRUE(eventually([&] { return barcodes().size() >= labelsOut; }, 60s));
        ASSERT_NO_FATAL_FAILURE(restartCups(host));
        EXPECT_EQ(endOfJob(again), "completed");
        EXPECT_TRUE(eventually([&] {
            return host.run({"lpstat", "-o"}).text().trimmed().isEmpty() &&
                   std::ranges::all_of(printer.sessions(),
                                       [](const auto& session) { return session.closedAt.has_value(); });
        }));
        EXPECT_EQ(barcodes(), all) << "each label once";
    }

    sim::NetworkPrinter printer{"10.77.0.2"};
    const sample::ShippingLabel first{.barcode = "FIRST", .pages = 4};
    const sample::ShippingLabel second{.barcode = "SECOND", .pages = 3};
};

TEST_F(SeveralDocumentsTest, EveryDocumentOfAJobPrintsOnceInOrderAlsoWhenCupsRestartsDuringTheFirst) {
    const QStringList files{saved(host, "a.pdf", first.as(sample::Format::pdf)),
                            saved(host, "b.pdf", second.as(sample::Format::pdf))};
    const QStringList all = codesOf(first) + codesOf(second);
    const int job = lp(files);
    EXPECT_EQ(endOfJob(job), "completed");
    EXPECT_TRUE(eventually([&] { return barcodes().size() >= all.size(); })) << barcodes().join(u' ').toStdString();
    EXPECT_EQ(barcodes(), all);

    // At a printer's pace, the first document is under way when cupsd is restarted; CUPS sends the job again.
    restartCupsOnceLabelsAreOut(files, all, 1);
}

TEST_F(SeveralDocumentsTest, ARestartOfCupsBetweenTwoDocumentsPrintsEachLabelOnce) {
    const QStringList files{saved(host, "a.pdf", first.as(sample::Format::pdf)),
                            saved(host, "b.pdf", second.as(sample::Format::pdf))};
    const QStringList all = codesOf(first) + codesOf(second);
    const int job = lp(files);
    ASSERT_EQ(endOfJob(job), "completed");
    ASSERT_TRUE(eventually([&] { return barcodes().size() >= all.size(); }));

    restartCupsOnceLabelsAreOut(files, all, first.pages);
}

TEST_F(SeveralDocumentsTest, AJobWithADocumentThatCannotBeReadFailsWithItsReasonAndPrintsNone) {
    // CUPS's filter passes the page's drawing as it is, and the engine is the first to draw it.
    const QByteArray damaged = sample::writePdf({{.content = "0 g 0 0 72 72 re f 1 2 3 shuffle"}});
    const int job = lp({saved(host, "a.pdf", second.as(sample::Format::pdf)), saved(host, "b.pdf", damaged)});
    EXPECT_EQ(endOfJob(job), "aborted");
    EXPECT_THAT(cupsJobMessage(host, job), HasText("Document 2 of the job: Page 1 of the PDF is damaged"));
    EXPECT_EQ(printer.labelCount(), 0) << barcodes().join(u' ').toStdString();
}

TEST_F(SeveralDocumentsTest, AJobThatCupsSendsWithoutSomeOfItsFilesFailsWithTheReasonAndPrintsNone) {
    // CUPS sends a file that needs none of its filters, as a picture, only as a job's first, and nothing after it.
    const QString pdf = saved(host, "a.pdf", first.as(sample::Format::pdf));
    const QString png = saved(host, "b.png", second.as(sample::Format::png));
    const QString other = saved(host, "c.png", first.as(sample::Format::png));
    for (const QStringList& files :
         {QStringList{pdf, png}, QStringList{png, other}, QStringList{png, pdf}, QStringList{pdf, pdf, png}}) {
        SCOPED_TRACE(files.join(u' ').toStdString());
        const int job = lp(files);
        EXPECT_EQ(endOfJob(job), "aborted");
        EXPECT_THAT(cupsJobMessage(host, job),
                    HasText(compose("CUPS sent this job without some of its {} files", files.size())));
        EXPECT_EQ(printer.labelCount(), 0) << barcodes().join(u' ').toStdString();
    }
}

}

}
