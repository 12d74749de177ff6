// Documents that would keep a printer from its next job: one that renders for hours, sent by a neighbour who waits
// or hangs up, and one whose renderer dies.

#include "core/Compose.h"
#include "kit/Renderers.h"
#include "label/RenderBudget.h"
#include "sample-label/Writers.h"
#include "system/engine/EngineHostTest.h"

#include <csignal>
#include <future>

namespace corvane::test {

namespace {

using HostileDocumentsTest = EngineHostTest;
using Clock = std::chrono::steady_clock;

const QByteArray endless = sample::writeNestedForms(8); // 10^8 fills of the page: hours of work.

TEST_F(HostileDocumentsTest, ANeighboursEndlessDocumentIsRefusedWithinTheBoundAndTheLocalJobPrintsMeanwhile) {
    sim::NetworkPrinter printer("10.77.0.2");
    ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {"7731R00001E/lan"}));
    const Host other("host-b", "10.77.0.101");
    const QString uri = "ipp://10.77.0.100:6311/ipp/print/7731R00001E/lan";
    const QString file = saved(other, "forms.pdf", endless);

    auto neighbour = std::async(std::launch::async, [&] {
        return other.run({"ipptool", "-T", "120", "-tv", "-f", file, uri, "print-job.test"}).text();
    });
    const auto isUnderWay = [] {
        const IppMessage jobs =
            IppRequest(IPP_OP_GET_JOBS, "7731R00001E/lan").keywords("requested-attributes", {"job-state"}).send();
        return jobs.integer("job-state") == IPP_JSTATE_PROCESSING;
    };
    ASSERT_TRUE(eventually(isUnderWay));
    // The other computer's document is being rendered, and leaves the printer to this computer's job meanwhile.
    EXPECT_EQ(IppRequest(IPP_OP_PRINT_JOB, "7731R00001E/lan").document(pdf).send().status(), IPP_STATUS_OK);
    EXPECT_EQ(neighbour.wait_for(0s), std::future_status::timeout) << "answered before the local job";

    const QString answer = neighbour.get();
    EXPECT_THAT(answer, HasText("status-code = client-error-document-format-not-supported"));
    EXPECT_THAT(answer, HasText(RenderBudget().timeExceeded()));
    ASSERT_TRUE(eventually([&] { return printer.labelCount() == 1; }));
    EXPECT_THAT(printer.labels().first().barcodeTexts(), Contains(label.barcode));
}

TEST_F(HostileDocumentsTest, ANeighbourWhoHangsUpStopsTheRenderingOfItsDocument) {
    sim::NetworkPrinter printer("10.77.0.2");
    ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {"7731R00001E/lan"}));
    const Host other("host-b", "10.77.0.101");
    const QString file =
        saved(other, "forms.ipp", IppRequest(IPP_OP_PRINT_JOB, "7731R00001E/lan").document(endless).body());

    const ProcessResult gone =
        other.run({"curl", "-s", "--max-time", "2", "-H", "Content-Type: application/ipp", "--data-binary", "@" + file,
                   "http://10.77.0.100:6311/ipp/print/7731R00001E/lan"});
    EXPECT_EQ(gone.exitCode, 28) << "curl gave up waiting"; // Its code for a time-out.
    const Clock::time_point hungUp = Clock::now();
    EXPECT_EQ(IppRequest(IPP_OP_PRINT_JOB, "7731R00001E/lan").document(pdf).send().status(), IPP_STATUS_OK);
    // Well within the time that the document would have been given, which the clock would stretch on a busy machine.
    EXPECT_LT(Clock::now() - hungUp, RenderBudget().time / 2);
    EXPECT_TRUE(eventually([&] { return printer.labelCount() == 1; }));
}

TEST_F(HostileDocumentsTest, ADocumentWhoseRendererDiesFailsAloneWhileAnotherPrintersJobPrints) {
    sim::NetworkPrinter first("10.77.0.2", sim::Identity::ethernet(1));
    sim::NetworkPrinter second("10.77.0.3", sim::Identity::ethernet(2));
    ASSERT_NO_FATAL_FAILURE(startEngine({&first, &second}, {"7731R00001E/lan", "7731R00002E/lan"}));

    auto doomed = std::async(std::launch::async,
                             [&] { return IppRequest(IPP_OP_PRINT_JOB, "7731R00001E/lan").document(endless).send(); });
    qint64 renderer = 0;
    ASSERT_TRUE(eventually([&] { return (renderer = busyRenderer(engine->pid())) != 0; }));
    EXPECT_EQ(IppRequest(IPP_OP_PRINT_JOB, "7731R00002E/lan").document(pdf).send().status(), IPP_STATUS_OK);
    EXPECT_TRUE(eventually([&] { return second.labelCount() == 1; }));

    ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGKILL), 0);
    const IppMessage answer = doomed.get();
    EXPECT_EQ(answer.status(), IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED);
    EXPECT_THAT(answer.text("status-message").value_or(""), HasText(compose("signal {}", SIGKILL)));
    EXPECT_EQ(first.exchanges().size(), 0);

    for (const QString queue : {"7731R00001E/lan", "7731R00002E/lan"})
        EXPECT_EQ(IppRequest(IPP_OP_PRINT_JOB, queue).document(pdf).send().status(), IPP_STATUS_OK);
    EXPECT_TRUE(eventually([&] { return first.labelCount() == 1 && second.labelCount() == 2; }));
}

}

}
