/*
 * Checks three decisions with tables of cases: whether a newcomer is admitted to the line, which
 * waiting job goes next, and whether a job under way gives way to others. The rule gets plain
 * lists of entries and hands back a verdict or a position, so no case leaves anything behind for
 * the next. Entries made by local() are this computer's, those made by from() belong to the
 * address given.
 */
#include "engine/TurnRule.h"

namespace corvane::test {

namespace {

using TurnRule::Entry;

Entry local(qint64 bytes = 1000) {
    return {.isLocal = true, .from = QHostAddress(QHostAddress::LocalHost), .bytes = bytes};
}

Entry from(const char* address, qint64 bytes = 1000) {
    return {.from = QHostAddress(address), .bytes = bytes};
}

QList<Entry> times(qsizetype count, const Entry& entry) {
    return QList<Entry>(count, entry);
}

/// Eight computers with the most that each may have: other computers' part is full.
QList<Entry> neighboursFull() {
    QList<Entry> line;
    for (int computer = 1; computer <= 8; ++computer)
        line += times(8, from(qPrintable(QString("10.0.0.%1").arg(computer))));
    return line;
}

TEST(TurnRuleTest, ThisComputersJobsHaveTheirOwnRoomAndEachOtherComputerABoundedShare) {
    // The numbers of jobs in the cases follow these defaults, but the bytes are literals on either
    // side of the bounds. One other computer gets 50 MB in but not 40 + 20; two of them together
    // get 40 + 20 in, and then a third is refused 5 more.
    const TurnRule::Limits limits;
    const struct {
        const char* what;
        QList<Entry> line;
        Entry newcomer;
        bool admits;
    } cases[] = {
        {"an empty line", {}, from("10.0.0.1"), true},
        {"this computer's last place", times(limits.localJobs - 1, local()), local(), true},
        {"this computer's line full", times(limits.localJobs, local()), local(), false},
        {"this computer's bytes full", {local(60'000'000)}, local(5'000'000), false},
        {"other computers' part full, for this computer", neighboursFull(), local(), true},
        {"other computers' part full, for a new one", neighboursFull(), from("10.0.0.9"), false},
        {"another computer's bytes full, for this computer", {from("10.0.0.1", 50'000'000)}, local(50'000'000), true},
        {"this computer's line full, for another computer", times(limits.localJobs, local()), from("10.0.0.1"), true},
        {"another computer's share full", times(limits.jobsPerNeighbour, from("10.0.0.1")), from("10.0.0.1"), false},
        {"another computer's share full, for a third", times(limits.jobsPerNeighbour, from("10.0.0.1")),
         from("10.0.0.2"), true},
        {"another computer's largest document", {}, from("10.0.0.1", 50'000'000), true},
        {"beyond one computer's bytes", {from("10.0.0.1", 40'000'000)}, from("10.0.0.1", 20'000'000), false},
        {"within other computers' bytes", {from("10.0.0.1", 40'000'000)}, from("10.0.0.2", 20'000'000), true},
        {"beyond other computers' bytes",
         {from("10.0.0.1", 40'000'000), from("10.0.0.2", 20'000'000)},
         from("10.0.0.3", 5'000'000),
         false},
        {"an IPv6 neighbour counted apart", times(limits.jobsPerNeighbour, from("fe80::1")), from("fe80::2"), true},
    };
    for (const auto& [what, line, newcomer, admits] : cases)
        EXPECT_EQ(TurnRule::admits(line, newcomer, limits), admits) << what;
}

TEST(TurnRuleTest, ThisComputersFirstWaitingJobGoesNextAndOtherwiseTheFirstOfAll) {
    // The result is a position in the list, not an entry. In the third case 2 and 4 are both this
    // computer's, and 2 wins as the earlier, ahead of the two jobs standing before it.
    const struct {
        QList<Entry> waiting;
        std::optional<qsizetype> next;
    } cases[] = {
        {{}, std::nullopt},
        {{from("10.0.0.1"), from("10.0.0.2")}, 0},
        {{from("10.0.0.1"), from("10.0.0.2"), local(), from("10.0.0.1"), local()}, 2},
        {{local(), from("10.0.0.1")}, 0},
    };
    for (const auto& [waiting, next] : cases)
        EXPECT_EQ(TurnRule::next(waiting), next) << waiting.size();
}

TEST(TurnRuleTest, AnotherComputersJobLetsThisComputersGoBetweenItsLabelsAndNothingElse) {
    // This computer's job need not stand first among the others: in the first case it is second
    // and is still found.
    const struct {
        const char* what;
        Entry underWay;
        QList<Entry> others;
        bool givesWay;
    } cases[] = {
        {"another computer's job, this computer's waiting", from("10.0.0.1"), {from("10.0.0.2"), local()}, true},
        {"another computer's job, only other computers' waiting", from("10.0.0.1"), {from("10.0.0.2")}, false},
        {"another computer's job, nobody waiting", from("10.0.0.1"), {}, false},
        {"this computer's job, this computer's waiting", local(), {local()}, false},
        {"this computer's job, another computer's waiting", local(), {from("10.0.0.1")}, false},
    };
    for (const auto& [what, underWay, others, givesWay] : cases)
        EXPECT_EQ(TurnRule::givesWay(underWay, others), givesWay) << what;
}

}

}
