/*
 * Puts one job that was cut short beside what CUPS may hold under its number, and checks whether
 * the rule ends that job, waits for its backend or leaves it alone.
 */
#include "queues/CutShortJob.h"

#include <gtest/gtest.h>

namespace corvane::test {

TEST(CutShortJobTest, OnlyTheSameJobStillKeptByCupsIsEndedAndOnlyOnceItsBackendHasGivenUp) {
    using State = SchedulerJob::State;
    using Verdict = CutShortRule::Verdict;
    // CUPS gives whole seconds while the arrival has a fraction. A job created at 1'798'600'000
    // came before the arrival at …000.5 and can be the same one, even an hour earlier; one created
    // at …001 came after it and has to be another.
    const CutShortJob cut{.cupsJob = 12, .title = "Parcel", .arrivedAt = fromUnixSeconds(1'798'600'000.5)};
    const SchedulerJob kept{.createdAt = 1'798'600'000, .title = "Parcel", .state = State::pending};
    // Changes a copy, so each case differs from the matching job in one field.
    const auto with = [&](auto change) {
        SchedulerJob job = kept;
        change(job);
        return std::optional(job);
    };
    const std::pair<std::optional<SchedulerJob>, Verdict> cases[] = {
        {kept, Verdict::end},
        {with([](SchedulerJob& job) { job.state = State::held; }), Verdict::end},
        {with([](SchedulerJob& job) { job.state = State::stopped; }), Verdict::end},
        {with([](SchedulerJob& job) { job.createdAt -= 3600; }), Verdict::end},
        // Its backend still waits on the engine that was killed.
        {with([](SchedulerJob& job) { job.state = State::processing; }), Verdict::waitForItsBackend},
        // Ended already, by its user or by CUPS.
        {with([](SchedulerJob& job) { job.state = State::canceled; }), Verdict::leave},
        {with([](SchedulerJob& job) { job.state = State::aborted; }), Verdict::leave},
        {with([](SchedulerJob& job) { job.state = State::completed; }), Verdict::leave},
        {std::nullopt, Verdict::leave},
        // Another job that took its number after CUPS counted anew.
        {with([](SchedulerJob& job) { job.createdAt += 1; }), Verdict::leave},
        {with([](SchedulerJob& job) { job.title = "Invoice"; }), Verdict::leave},
        {with([](SchedulerJob& job) { job.title = ""; }), Verdict::leave},
    };
    // The trace names the title, state and time, since the verdict alone would not tell which row
    // failed.
    for (const auto& [found, verdict] : cases) {
        SCOPED_TRACE(found ? found->title.toStdString() + " " + std::to_string(int(found->state)) + " " +
                                 std::to_string(found->createdAt)
                           : "none");
        EXPECT_EQ(CutShortRule::verdict(cut, found), verdict);
    }
}

}
