// The engine's list of jobs: who may see and change which, and how much of it each computer may fill.
#include "core/Compose.h"
#include "engine/JobsTest.h"
#include "share/ShareSettings.h"

namespace corvane::test {

TEST_F(JobsTest, WithSharingOffAnotherComputerIsRefusedWhateverItAsks) {
    ASSERT_TRUE(ShareSettingsStore(paths).save({.print = false}, usbQueue));
    // The full name, the bare serial number, the name in lower case and one with an unknown
    // ending: each gets the same refusal, so another spelling gets a computer no further.
    for (const char* queue : {usbQueue, usbSerial, "7731r00001u/usb", "7731R00001U/nonsense"}) {
        for (const ipp_op_t operation : {IPP_OP_PRINT_JOB, IPP_OP_GET_JOBS, IPP_OP_PAUSE_PRINTER})
            EXPECT_EQ(ask(IppRequest(operation, queue).document(pdf), anotherComputer()).status(), 0x0406) << queue;
    }
    EXPECT_THAT(log.text(), HasText("IPP from another computer for 7731R00001U/usb refused — Print Share is off"));
    // Refused before the printer receives a byte, though each request carried a document.
    EXPECT_EQ(usb.received(), "");

    // The refusal is for `usbQueue`: the other queue still takes a job from the same computer.
    EXPECT_EQ(ask(printJob(lanQueue, pdf), anotherComputer()).status(), IPP_STATUS_OK);
    EXPECT_EQ(ask(printJob(usbQueue, pdf)).status(), IPP_STATUS_OK);
}

TEST_F(JobsTest, AnotherComputerSeesOnlyOfItsOwnJobsWhatTheyAreCalledAndWhoSentThem) {
    // Creates a job and sends no document, so it stays pending and the lists below differ only by
    // who asks.
    const auto create = [&](const char* name, const char* user, const HttpClient& from) {
        const IppRequest request = std::move(IppRequest(IPP_OP_CREATE_JOB, usbQueue)
                                                 .keywords("job-name", {name})
                                                 .keywords("requesting-user-name", {user}));
        return ask(request, from).integer("job-id").value();
    };
    const int payroll = create("Payroll-March", "alice", thisComputer());
    const int parcel = create("Parcel-1234", "bob", anotherComputer());
    // Needed to tell a computer's own jobs from those of other computers at large.
    const HttpClient thirdComputer{.address = QHostAddress("192.168.1.30")};
    const int invoice = create("Invoice-77", "carol", thirdComputer);
    // With a user it asks for that user's own jobs, by a name that the asking computer merely
    // claims.
    const auto jobs = [&](const HttpClient& from, const QString& user = {}) {
        IppRequest request(IPP_OP_GET_JOBS, usbQueue);
        request.keywords("which-jobs", {"all"}).keywords("requested-attributes", {"all"});
        if (!user.isEmpty())
            request.boolean("my-jobs", true).keywords("requesting-user-name", {user});
        return jobsIn(ask(request, from));
    };
    const auto job = [&](int id, const HttpClient& from) {
        return jobsIn(ask(about(id, IPP_OP_GET_JOB_ATTRIBUTES).keywords("requested-attributes", {"all"}), from));
    };
    // Each job as its id, its state, its name and its user.
    const auto namesIn = [](const QList<QMap<QString, QString>>& found) {
        // A dash stands for an attribute that is missing, which sets a hidden name apart from an
        // empty one.
        QStringList names;
        for (const auto& each : found)
            names << compose("{} {} {} {}", each.value("job-id"), each.value("job-state"), each.value("job-name", "-"),
                             each.value("job-originating-user-name", "-"));
        return names;
    };
    EXPECT_THAT(namesIn(jobs(thisComputer())), ElementsAre(compose("{} pending Payroll-March alice", payroll),
                                                           compose("{} pending Parcel-1234 bob", parcel),
                                                           compose("{} pending Invoice-77 carol", invoice)));
    // Jobs of other computers are not left out: they keep their place, id and state and lose only
    // name and user.
    EXPECT_THAT(namesIn(jobs(anotherComputer())),
                ElementsAre(compose("{} pending - -", payroll), compose("{} pending Parcel-1234 bob", parcel),
                            compose("{} pending - -", invoice)));
    EXPECT_THAT(namesIn(job(invoice, anotherComputer())), ElementsAre(compose("{} pending - -", invoice)));
    EXPECT_THAT(namesIn(job(invoice, thirdComputer)), ElementsAre(compose("{} pending Invoice-77 carol", invoice)));
    EXPECT_THAT(namesIn(job(payroll, anotherComputer())), ElementsAre(compose("{} pending - -", payroll)));
    EXPECT_THAT(namesIn(job(parcel, anotherComputer())), ElementsAre(compose("{} pending Parcel-1234 bob", parcel)));
    EXPECT_THAT(namesIn(job(parcel, thisComputer())), ElementsAre(compose("{} pending Parcel-1234 bob", parcel)));

    // Nor can it find out by asking for a user's own jobs.
    EXPECT_THAT(namesIn(jobs(anotherComputer(), "alice")), IsEmpty());
    // A filter on a hidden name has to find nothing; a match would tell that carol has a job,
    // although the list above hides it.
    EXPECT_THAT(namesIn(jobs(anotherComputer(), "carol")), IsEmpty());
    EXPECT_THAT(namesIn(jobs(anotherComputer(), "bob")), ElementsAre(compose("{} pending Parcel-1234 bob", parcel)));
    EXPECT_THAT(namesIn(jobs(thisComputer(), "alice")),
                ElementsAre(compose("{} pending Payroll-March alice", payroll)));

    // What it may change is as before: its own and other computers' jobs.
    EXPECT_EQ(ask(about(payroll, IPP_OP_CANCEL_JOB), anotherComputer()).status(), IPP_STATUS_ERROR_NOT_AUTHORIZED);
    // Sight and change follow different rules: carol's job, whose name this computer can't see, it
    // may still cancel; only the job of `thisComputer()` is barred.
    EXPECT_EQ(ask(about(parcel, IPP_OP_CANCEL_JOB), anotherComputer()).status(), IPP_STATUS_OK);
    EXPECT_EQ(ask(about(invoice, IPP_OP_CANCEL_JOB), anotherComputer()).status(), IPP_STATUS_OK);
}

TEST_F(JobsTest, TheHistoryIsBoundedAndParkedJobsExpire) {
    // The loop makes one job more than the history keeps, so the first one ended, job 1, is
    // dropped and job 2 is now the oldest. `stateOf` gives 0 for a job that is not found.
    for (int made = 0; made <= JobHistory::maxEnded; ++made)
        ask(about(ask(IppRequest(IPP_OP_CREATE_JOB, usbQueue)).integer("job-id").value(), IPP_OP_CANCEL_JOB));
    EXPECT_EQ(stateOf(1), 0);
    EXPECT_EQ(stateOf(2), IPP_JSTATE_CANCELED);

    const int parked = ask(IppRequest(IPP_OP_CREATE_JOB, usbQueue)).integer("job-id").value();
    // The id alone is not enough: under another queue the job is not found.
    EXPECT_EQ(stateOf(parked, lanQueue), 0);
    // Once the parking time is over, a late document no longer revives the job.
    clock.sleepFor(JobHistory::parkingTime);
    EXPECT_EQ(ask(sendDocument(parked, pdf)).status(), IPP_STATUS_ERROR_NOT_POSSIBLE);
    EXPECT_EQ(stateOf(parked), IPP_JSTATE_ABORTED);
}

TEST_F(JobsTest, AnotherComputersEndedJobsMakeRoomBeforeThisComputers) {
    const auto ended = [&](const HttpClient& from) {
        const int job = ask(IppRequest(IPP_OP_CREATE_JOB, usbQueue), from).integer("job-id").value();
        EXPECT_EQ(ask(about(job, IPP_OP_CANCEL_JOB), from).status(), IPP_STATUS_OK);
        return job;
    };
    // The oldest job is another computer's and the next is this one's. With `maxEnded` more, two
    // have to go: by age alone that would be both of these, but the second to go is again one of
    // the other computer's.
    const int theirs = ended(anotherComputer());
    const int own = ended(thisComputer());
    for (int made = 0; made < JobHistory::maxEnded; ++made)
        ended(anotherComputer());
    EXPECT_EQ(stateOf(own), IPP_JSTATE_CANCELED);
    EXPECT_EQ(stateOf(theirs), 0);
    const IppMessage listed = ask(IppRequest(IPP_OP_GET_JOBS, usbQueue).keywords("which-jobs", {"completed"}));
    EXPECT_EQ(jobsIn(listed).size(), JobHistory::maxEnded);
}

TEST_F(JobsTest, EachComputerHasItsOwnRoomForJobsThatWaitForTheirDocuments) {
    const auto create = [&](const HttpClient& from) { return ask(IppRequest(IPP_OP_CREATE_JOB, usbQueue), from); };
    // `ASSERT_EQ` returns from the function it stands in, so here it ends only this lambda, not
    // the test.
    const auto fill = [&](const HttpClient& from, qsizetype count) {
        for (qsizetype made = 0; made < count; ++made)
            ASSERT_EQ(create(from).status(), IPP_STATUS_OK);
    };
    const auto computer = [](int number) {
        return HttpClient{.address = QHostAddress(compose("192.168.1.{}", number))};
    };

    // This job counts towards the limit, hence one less in the `fill` below; its id is kept to
    // free its place further down.
    const int first = create(thisComputer()).integer("job-id").value();
    fill(thisComputer(), JobHistory::maxParkedPerComputer - 1);
    // Other computers can have their own, each as many as this one, and all of them together a few times that.
    for (int number = 1; number * JobHistory::maxParkedPerComputer <= JobHistory::maxParkedOfOthers; ++number)
        fill(computer(number), JobHistory::maxParkedPerComputer);
    // The first two have used up their own room. `computer(99)` has no job yet, but the room that
    // other computers share is gone.
    for (const HttpClient& full : {thisComputer(), computer(1), computer(99)}) {
        const IppMessage refused = create(full);
        EXPECT_EQ(refused.status(), IPP_STATUS_ERROR_BUSY) << full.address.toString().toStdString();
        EXPECT_EQ(refused.text("status-message"), "Too many jobs are waiting for their documents.");
    }
    // With its document the job is no longer parked, which frees one place for this computer. The
    // next line takes it, so that the loopback check below finds the room full again;
    // `computer(1)` gains nothing by it.
    EXPECT_EQ(ask(sendDocument(first, pdf)).status(), IPP_STATUS_OK);
    EXPECT_EQ(create(thisComputer()).status(), IPP_STATUS_OK);
    EXPECT_EQ(create(computer(1)).status(), IPP_STATUS_ERROR_BUSY);

    // Jobs of this computer at any of its loopback addresses are one computer's.
    EXPECT_EQ(create({.address = QHostAddress(QHostAddress::LocalHostIPv6)}).status(), IPP_STATUS_ERROR_BUSY);
    // The parked jobs expire here, which gives their places back.
    clock.sleepFor(JobHistory::parkingTime);
    EXPECT_EQ(create(computer(1)).status(), IPP_STATUS_OK);
}

}
