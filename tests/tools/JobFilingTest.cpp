#include "demo/JobFiling.h"

#include "demo/CupsJobs.h"
#include "demo/LabelSeries.h"
#include "kit/Printing.h"
#include "printer-sim/LabelFolder.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace corvane::test {

using namespace testing;
using JobFiling::JobState;
using JobFiling::Verdict;

namespace {

/// A dropped document is filed as printed only once CUPS has completed its job, whatever else it says on the way.
TEST(JobFiling, OnlyACompletedJobIsPrintedAndAnyOtherEndGivesCupsReason) {
    constexpr Duration patience = 3min;
    const JobState refused{IPP_JSTATE_ABORTED, {"aborted-by-system"}, "The printer data was not accepted."};
    const struct {
        std::optional<JobState> job;
        Duration waited;
        Verdict verdict;
        const char* reason;
    } cases[] = {
        {JobState{IPP_JSTATE_COMPLETED, {"job-completed-successfully"}}, 1s, Verdict::printed, ""},
        {JobState{IPP_JSTATE_COMPLETED}, 10min, Verdict::printed, ""},
        {refused, 1s, Verdict::notPrinted,
         "CUPS aborted the job: The printer data was not accepted.; CUPS ended the job because it could not be "
         "printed"},
        // Who canceled it, as far as CUPS tells, and whether any of it can have reached the printer.
        {JobState{IPP_JSTATE_CANCELED, {"job-canceled-by-user"}, "", {}, "ana", true}, 1s, Verdict::notPrinted,
         "Its user, ana, or an administrator canceled the job; CUPS does not say which. It had begun to print, so any "
         "part that had already reached the printer may have printed."},
        {JobState{IPP_JSTATE_CANCELED, {"processing-to-stop-point"}, "", {}, "ana", false}, 1s, Verdict::notPrinted,
         "Its user, ana, or an administrator canceled the job; CUPS does not say which. It had not begun to print, so "
         "nothing of it reached the printer."},
        {JobState{IPP_JSTATE_CANCELED, {"job-canceled-by-operator"}, "Connecting to printer.", {}, "ana", true}, 1s,
         Verdict::notPrinted,
         "An administrator canceled the job. It had begun to print, so any part that had already reached the printer "
         "may have printed. What CUPS said of it last: Connecting to printer."},
        {JobState{IPP_JSTATE_CANCELED, {"job-canceled-at-device"}}, 1s, Verdict::notPrinted,
         "The job was canceled at the printer. Any part that had already reached the printer may have printed."},
        {JobState{IPP_JSTATE_ABORTED, {"none"}}, 1s, Verdict::notPrinted, "CUPS aborted the job: CUPS gave no reason"},
        {JobState{IPP_JSTATE_ABORTED, {"aborted-by-system"}, "", {}, "ana", false}, 1s, Verdict::notPrinted,
         "CUPS aborted the job: CUPS ended the job because it could not be printed; it had not begun to print, so "
         "nothing of it reached the printer"},
        {JobState{}, 1s, Verdict::notPrinted, "CUPS no longer knows the job"},
        {JobState{IPP_JSTATE_CANCELED, {"job-canceled-by-user"}, "", "Paused"}, 1s, Verdict::notPrinted,
         "Its user or an administrator canceled the job"},
        // On its way: waited for, and then told as the state that it waits in.
        {JobState{IPP_JSTATE_PROCESSING, {"job-printing"}, "Sending"}, 2min, Verdict::waiting, ""},
        {JobState{IPP_JSTATE_PENDING, {"none"}}, patience, Verdict::overdue,
         "The job was still pending after 3 min: CUPS gave no reason. CUPS keeps it, so it may print yet."},
        {JobState{IPP_JSTATE_PROCESSING, {"job-printing"}, "Sending"}, 4min, Verdict::overdue, "still processing"},
        // Waiting for a person, however long: CUPS prints it once it is let go.
        {JobState{IPP_JSTATE_PENDING, {"none"}, "", "Out of labels"}, 1s, Verdict::held,
         "its queue is stopped: Out of labels"},
        {JobState{IPP_JSTATE_PENDING, {"none"}, "", "Out of labels"}, 1h, Verdict::held,
         "its queue is stopped: Out of labels"},
        {JobState{IPP_JSTATE_PENDING, {"none"}, "", ""}, 1h, Verdict::held, "its queue is paused"},
        {JobState{IPP_JSTATE_HELD, {"job-hold-until-specified"}}, 4min, Verdict::held,
         "CUPS holds the job: the job is held until someone releases it or its set time comes"},
        // CUPS did not answer this time.
        {std::nullopt, 1s, Verdict::waiting, ""},
        {std::nullopt, patience, Verdict::overdue, "CUPS did not answer for 3 min"},
    };
    for (const auto& row : cases) {
        const JobFiling::Filing filing = JobFiling::file(row.job, row.waited, patience);
        EXPECT_EQ(filing.verdict, row.verdict) << row.reason;
        EXPECT_THAT(filing.reason, HasText(row.reason));
        EXPECT_EQ(filing.reason.isEmpty(), row.verdict == Verdict::waiting || row.verdict == Verdict::printed)
            << row.reason;
    }
}

/// CUPS marks a job that it ended itself as it marks one that someone canceled or held; only the latter is told so.
TEST(JobFiling, AJobThatCupsEndedItselfIsNotToldAsCanceledOrHeld) {
    const QStringList reasons{"processing-to-stop-point", "document-format-error"};
    const JobState damaged{IPP_JSTATE_ABORTED, reasons, "The document could not be read, so none of it was printed."};
    EXPECT_EQ(JobFiling::file(damaged, 1s, 3min).reason,
              "CUPS aborted the job: The document could not be read, so none of it was printed.; the document could "
              "not be read: it is damaged or not what it claims to be");
    const JobState held{IPP_JSTATE_HELD, {"processing-to-stop-point"}};
    EXPECT_EQ(
        JobFiling::file(held, 1s, 3min).reason,
        "CUPS holds the job: the job was stopped before it had finished, as it is when anyone cancels or holds it");
}

TEST(JobFiling, TheJobIsKnownByTheNumberThatLpGives) {
    EXPECT_EQ(CupsJobs::jobOfLp("request id is 7731R00001E-12 (1 file(s))"), 12);
    EXPECT_EQ(CupsJobs::jobOfLp("request id is a-b-3 (1 file(s))"), 3);
    EXPECT_EQ(CupsJobs::jobOfLp("lp: The printer or class does not exist."), std::nullopt);
}

TEST(LabelSeries, ALabelIsNamedByTheQueueOfItsRoadAndTheJobThatPrintedIt) {
    using enum sim::Transport;
    // One printer's USB and Bluetooth queues, a network queue of CUPS's own and one that has printed nothing.
    QList<CupsJobs::QueueJob> queues{
        {"Desk-USB", "ipp://localhost:6311/ipp/print/7731M00001P/usb", {12}},
        {"Desk-BT", "ipp://localhost:6311/ipp/print/7731M00001P/bt", {13}},
        {"Dock", "socket://10.77.0.2", {4}},
        {"Shelf", "ipp://localhost:6311/ipp/print/7731R00001U/usb", {}},
    };
    for (CupsJobs::QueueJob& queue : queues)
        queue.isPrinting = !queue.jobs.isEmpty();
    LabelSeries::Names names;
    const auto name = [&](const LabelSeries::Printer& printer, sim::Transport road) {
        return names.of(queues, printer, road, "no queue").value_or("a tool's");
    };
    EXPECT_EQ(name({"7731M00001P"}, usb), "Desk-USB-job12");
    EXPECT_EQ(name({"7731M00001P"}, usb), "Desk-USB-job12"); // Its second copy.
    EXPECT_EQ(name({"7731M00001P"}, bluetoothClassic), "Desk-BT-job13");
    EXPECT_EQ(name({"7731M00001P"}, bluetoothLE), "no queue");
    EXPECT_EQ(name({"9902F00001E", "10.77.0.2"}, tcp), "Dock-job4");
    EXPECT_EQ(name({"9902F00001E", "10.77.0.3"}, tcp), "no queue");
    // A queue with no job under way sent nothing: a tool of the settings window did, straight to the printer.
    EXPECT_EQ(name({"7731R00001U"}, usb), "a tool's");
    queues[2].isPrinting = false;
    EXPECT_EQ(name({"9902F00001E", "10.77.0.2"}, tcp), "a tool's");
    EXPECT_EQ(LabelSeries::Names::ofTool("7731R00001U", {.texts = {"Power Supply Test", "1"}}),
              "7731R00001U-power-supply-test");
    EXPECT_EQ(LabelSeries::Names::ofTool("7731R00001U", {.texts = {"Parcel 7"}}), "7731R00001U-raw-print");

    // Two jobs of one label each that both printed between two looks at CUPS.
    queues[0].jobs = {12, 14, 15};
    EXPECT_EQ(name({"7731M00001P"}, usb), "Desk-USB-job14");
    EXPECT_EQ(name({"7731M00001P"}, usb), "Desk-USB-job15");
}

TEST(LabelFolder, AnEarlierRunsPicturesGoAndNothingElse) {
    const QTemporaryDir folder;
    const QStringList earlier{"7731R00001E-0001.png", "7731R00001E-0007.png", "7731R00001E-selftest-0002.png",
                              "7731R00001E-10000.png"};
    const QStringList others{"notes.txt", "photo.png", "7731R00001E-1.png"};
    for (const QString& name : earlier + others) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const sim::LabelFolder labels(folder.path());
    EXPECT_THAT(QDir(folder.path()).entryList(QDir::Files), UnorderedElementsAreArray(others));
}

}

}
