#include "engine/ResendGuard.h"

#include "core/Json.h"
#include "kit/Sandbox.h"
#include "link/PrintData.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <sys/stat.h>

namespace corvane::test {

namespace {

using Key = ResendGuard::Key;

const Key broken{.printer = "7731R00001E",
                 .jobName = "12 - Parcel",
                 .user = "packer",
                 .uuid = "urn:uuid:7a1c0f9e-2b3d-4e5f-8a9b-0c1d2e3f4a5b"};

Key with(QString Key::*part, const QString& value) {
    Key key = broken;
    key.*part = value;
    return key;
}

class ResendGuardTest : public SandboxTest {
protected:
    [[nodiscard]] std::unique_ptr<ResendGuard> guard() const {
        return std::make_unique<ResendGuard>(clock, paths.support);
    }

    const QString file = paths.supportFile("engine-broken-jobs.store");
    // Where an engine before this one kept the same memory, as JSON.
    const QString earlierFile = paths.supportFile("engine-broken-jobs.json");
};

}

TEST_F(ResendGuardTest, RefusesTheSameCupsJobForDaysAcrossRestartsOfTheEngine) {
    auto first = guard();
    EXPECT_FALSE(first->isResend(broken));
    first->rememberBrokenOff(broken);

    // Each part of the key tells another job: a new print has a new number, and numbers repeat across computers,
    // their schedulers and our printers.
    Key fromThisComputer = broken;
    fromThisComputer.fromThisComputer = true;
    const Key others[] = {
        fromThisComputer,
        with(&Key::printer, "7731R00002E"),
        with(&Key::jobName, "13 - Parcel"),
        with(&Key::jobName, "12 - Parcel (2)"),
        with(&Key::user, "office"),
        with(&Key::uuid, "urn:uuid:0d4e6a2c-9f1b-4c3d-a5e7-b8f9c0d1e2f3"),
        with(&Key::uuid, ""),
    };
    for (const Key& other : others)
        EXPECT_FALSE(first->isResend(other)) << other.printer.toStdString() << ' ' << other.jobName.toStdString();

    // A queue stopped on it over a long weekend, resumed on the Monday: refused still. The days are the user's, not
    // the product's constant, so that a shorter memory fails here.
    first.reset();
    clock.sleepFor(std::chrono::days(3));
    const auto next = guard(); // After the engine's restart, with what the first left on disk.
    EXPECT_TRUE(next->isResend(broken));
    EXPECT_TRUE(next->isResend(broken)); // Asking does not use it up: CUPS may send it again several times.
    clock.sleepFor(std::chrono::days(3) + 23h);
    EXPECT_TRUE(guard()->isResend(broken)) << "a week of holiday less an hour";
    clock.sleepFor(2h);
    EXPECT_FALSE(next->isResend(broken)) << "8 days on it prints";
    EXPECT_FALSE(guard()->isResend(broken));

    // It breaks off again, and is refused anew from then.
    next->rememberBrokenOff(broken);
    clock.sleepFor(std::chrono::days(3));
    EXPECT_TRUE(guard()->isResend(broken));
}

TEST_F(ResendGuardTest, RemembersAcrossRestartsWhetherAJobBrokeOffOrPrintedAndTheLaterCounts) {
    Key printed = with(&Key::jobName, "30 - Parcel");
    printed.createdAt = 1'798'590'701;
    guard()->rememberPrinted(printed);
    guard()->rememberBrokenOff(broken);
    EXPECT_EQ(guard()->endingOf(printed), ResendGuard::Ending::printed);
    EXPECT_FALSE(guard()->isResend(printed));
    EXPECT_EQ(guard()->endingOf(broken), ResendGuard::Ending::brokenOff);

    // This computer's CUPS that counts its jobs anew makes another job of that number, title and user.
    Key renumbered = printed;
    renumbered.createdAt += 3600;
    EXPECT_EQ(guard()->endingOf(renumbered), std::nullopt);

    // Stopped between labels, it keeps how many pieces the printer had, for the rest to go when it comes again.
    const Key stopped = with(&Key::jobName, "31 - Parcel");
    guard()->rememberStopped(stopped, 4);
    EXPECT_EQ(guard()->endingOf(stopped), ResendGuard::Ending::stopped);
    EXPECT_EQ(guard()->piecesSentOf(stopped), 4);
    EXPECT_EQ(guard()->piecesSentOf(broken), 0);

    // The same job, printed once, then sent again and broken off: the later ending holds.
    auto both = guard();
    both->rememberBrokenOff(printed);
    EXPECT_EQ(guard()->endingOf(printed), ResendGuard::Ending::brokenOff);
    clock.sleepFor(std::chrono::days(7) + 1h);
    EXPECT_EQ(guard()->endingOf(printed), std::nullopt);
}

TEST_F(ResendGuardTest, APrintedJobThatCupsShowedEndedAfterwardsComesAgainAsANewRequest) {
    const qint64 printedAt = std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch()).count();
    Key printed = with(&Key::jobName, "40 - Parcel");
    printed.createdAt = printedAt - 2;
    Key brokeOff = with(&Key::jobName, "41 - Parcel");
    brokeOff.createdAt = printedAt - 2;
    guard()->rememberPrinted(printed);
    guard()->rememberBrokenOff(brokeOff);
    clock.sleepFor(1h);

    using Ending = ResendGuard::Ending;
    const struct {
        qint64 shownEndedAt;
        std::optional<Ending> printed, brokeOff;
        const char* what;
    } cases[] = {
        {0, Ending::printed, Ending::brokenOff, "CUPS never heard how it ended"},
        {printedAt - 1, Ending::printed, Ending::brokenOff, "the end of an earlier try, before it printed"},
        {printedAt, std::nullopt, Ending::brokenOff, "shown completed in the second that it printed"},
        {printedAt + 60, std::nullopt, Ending::brokenOff, "shown ended a minute later"},
    };
    for (const auto& row : cases) {
        printed.shownEndedAt = brokeOff.shownEndedAt = row.shownEndedAt;
        EXPECT_EQ(guard()->endingOf(printed), row.printed) << row.what;
        EXPECT_EQ(guard()->endingOf(brokeOff), row.brokeOff) << row.what;
    }
}

TEST_F(ResendGuardTest, TakesOverAnEarlierEnginesFileAndKeepsOnlyDigestsInAPrivateFileOfFixedSize) {
    const auto job = [](std::size_t number) { return with(&Key::uuid, QString::number(number)); };
    QJsonArray full; // As an engine leaves it after so many jobs broke off, one a minute.
    for (std::size_t number = 0; number < ResendGuard::capacity; ++number)
        full.append(QJsonObject{{"job", QString::fromLatin1(ResendGuard::fingerprint(job(number)).toHex())},
                                {"brokeOffAt", qint64(toUnixSeconds(clock.now())) - 60 * qint64(number)}});
    ASSERT_TRUE(Json::writeFile(earlierFile, QJsonObject{{"brokenOff", full}}));
    auto remembering = guard();
    EXPECT_TRUE(remembering->isKeptOnDisk());
    EXPECT_FALSE(QFile::exists(earlierFile)) << "its memory is in the new file";
    const qint64 reserved = QFileInfo(file).size();
    remembering->rememberBrokenOff(job(ResendGuard::capacity - 2)); // Broken off again: now the newest.
    remembering->rememberBrokenOff(job(ResendGuard::capacity));     // The oldest is forgotten.

    const QByteArray content = readFile(file);
    for (const QString& part : {broken.jobName, broken.user})
        EXPECT_FALSE(content.contains(part.toUtf8())) << part.toStdString();
    EXPECT_EQ(content.size(), reserved) << "the room is taken at the start, not as it fills";
    EXPECT_LT(content.size(), 1024 * qsizetype(ResendGuard::capacity));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(file), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    const auto expectTheNewest = [&](const ResendGuard& reading) {
        EXPECT_FALSE(reading.isResend(job(ResendGuard::capacity - 1)));
        for (std::size_t number = 0; number <= ResendGuard::capacity; ++number)
            if (number != ResendGuard::capacity - 1)
                ASSERT_TRUE(reading.isResend(job(number))) << number;
    };
    expectTheNewest(*remembering);
    expectTheNewest(*guard()); // As the next engine reads it.
}

TEST_F(ResendGuardTest, ADayOfMoreJobsThatPrintedThanItsCapacityCostsNoMemoryOfThoseThatBrokeOffOrStopped) {
    const auto job = [](std::size_t number) { return with(&Key::uuid, QString::number(number)); };
    const auto entry = [&](std::size_t number, const char* time, qint64 minutesAgo) {
        return QJsonObject{{"job", QString::fromLatin1(ResendGuard::fingerprint(job(number)).toHex())},
                           {time, qint64(toUnixSeconds(clock.now())) - 60 * minutesAgo}};
    };
    // As an earlier engine leaves it on a busy day: the oldest broke off, then one stopped, then every job printed.
    constexpr auto printed = qint64(ResendGuard::capacity) - 2;
    QJsonArray printedJobs;
    for (qint64 number = 2; number < 2 + printed; ++number)
        printedJobs.append(entry(number, "printedAt", 2 + printed - number));
    QJsonObject stopped = entry(1, "stoppedAt", printed + 1);
    stopped.insert("pieces", 3);
    ASSERT_TRUE(Json::writeFile(earlierFile, QJsonObject{{"brokenOff", QJsonArray{entry(0, "brokeOffAt", printed + 2)}},
                                                         {"stopped", QJsonArray{stopped}},
                                                         {"printed", printedJobs}}));
    auto remembering = guard();
    remembering->rememberPrinted(job(2 + printed)); // Past the capacity by one, and by two.
    remembering->rememberPrinted(job(3 + printed));

    const auto next = guard(); // As the next engine reads it.
    for (const ResendGuard& reading : {std::cref(*remembering), std::cref(*next)}) {
        EXPECT_EQ(reading.endingOf(job(0)), ResendGuard::Ending::brokenOff);
        EXPECT_EQ(reading.piecesSentOf(job(1)), 3);
        EXPECT_EQ(reading.endingOf(job(2)), std::nullopt) << "the oldest that printed made room";
        EXPECT_EQ(reading.endingOf(job(3)), std::nullopt);
        for (const std::size_t kept : {std::size_t(4), std::size_t(3 + printed)})
            EXPECT_EQ(reading.endingOf(job(kept)), ResendGuard::Ending::printed) << kept;
    }
}

TEST_F(ResendGuardTest, AnotherComputersJobIsTakenForOneThatPrintedOrStoppedOnlyWithItsOwnDocument) {
    // Two other computers' jobs of the same number, title and user: only the document tells them apart.
    const auto sending = [](const QByteArray& document) {
        Key key = broken;
        key.document = QCryptographicHash::hash(document, QCryptographicHash::Sha256);
        return key;
    };
    const Key first = sending("^XA^FDFIRST^FS^XZ");
    const Key other = sending("^XA^FDOTHER^FS^XZ");
    const Key stoppedFirst = [&] {
        Key key = first;
        key.jobName = "13 - Parcel";
        return key;
    }();
    const Key stoppedOther = [&] {
        Key key = other;
        key.jobName = "13 - Parcel";
        return key;
    }();
    guard()->rememberPrinted(first);
    guard()->rememberStopped(stoppedFirst, 3);

    const auto reading = guard(); // As the next engine reads it.
    EXPECT_EQ(reading->endingOf(first), ResendGuard::Ending::printed);
    EXPECT_EQ(reading->piecesSentOf(stoppedFirst), 3);
    // Never answered as printed, nor cut to its rest: it is refused, with the advice to check its labels.
    EXPECT_EQ(reading->endingOf(other), ResendGuard::Ending::brokenOff);
    EXPECT_EQ(reading->endingOf(stoppedOther), ResendGuard::Ending::brokenOff);
    EXPECT_EQ(reading->piecesSentOf(stoppedOther), 0);
}

TEST_F(ResendGuardTest, ItsRoomHoldsAThousandOfItsLargestEntriesWithRoomToSpare) {
    // Stopped jobs of another computer carry the most: a job identity, a time, a count of pieces as large as a job
    // may have and a digest of the document. Each job written stores all of them again, so an eighth of the thousand
    // is written, and the record of all would be eight times that record at most.
    constexpr std::size_t written = ResendGuard::capacity / 8;
    auto remembering = guard();
    const qint64 reserved = QFileInfo(file).size();
    const auto job = [](std::size_t number) {
        Key key = with(&Key::uuid, QString::number(number));
        key.document = QCryptographicHash::hash(QByteArray::number(qulonglong(number)), QCryptographicHash::Sha256);
        return key;
    };
    for (std::size_t number = 0; number < written; ++number)
        remembering->rememberStopped(job(number), maxDocumentBytes);
    EXPECT_TRUE(remembering->isKeptOnDisk());

    const QByteArray content = readFile(file);
    EXPECT_EQ(content.size(), reserved);
    const qsizetype start = content.indexOf(R"({"brokenOff")");
    ASSERT_GE(start, 0);
    const qsizetype recordSize = content.indexOf('\0', start) - start;
    EXPECT_LT(recordSize * qsizetype(ResendGuard::capacity / written), reserved / 2 * 3 / 4)
        << "one slot of two, with a quarter of it to spare";

    const auto next = guard();
    for (std::size_t number = 0; number < written; ++number)
        ASSERT_EQ(next->piecesSentOf(job(number)), maxDocumentBytes) << number;
}

TEST_F(ResendGuardTest, ADamagedFileCostsOnlyTheMemoryOfEarlierJobs) {
    const auto at = [&](WallTime time) {
        const QJsonObject entry{{"job", QString::fromLatin1(ResendGuard::fingerprint(broken).toHex())},
                                {"brokeOffAt", qint64(toUnixSeconds(time))}};
        return Json::serialize(QJsonObject{{"brokenOff", QJsonArray{entry}}});
    };
    const QByteArray good = at(clock.now());
    const QByteArray damaged[] = {
        good.left(good.size() / 2),
        QByteArray(good).replace("brokeOffAt", "brokeOffOn"),
        QByteArray(good).replace(R"("job":")", R"("job":"zz)"),
        R"({"brokenOff":{}})",
        QByteArray(good).replace(QByteArray::number(qint64(toUnixSeconds(clock.now()))), "9223372036854775807"),
        QByteArray(good).replace(QByteArray::number(qint64(toUnixSeconds(clock.now()))), "-9223372036854775808"),
        QByteArray(2 << 20, ' ') + good,
    };
    // As an engine before this one left it.
    const auto fromAnEarlierEngine = [&](const QByteArray& content) {
        QFile::remove(file);
        writeFile(earlierFile, content);
    };
    std::vector<std::function<void()>> cases;
    for (const QByteArray& content : damaged)
        cases.emplace_back([&, content] { fromAnEarlierEngine(content); });
    cases.emplace_back([&] { // The new file, with both its copies spoilt, as a failing disk may leave it.
        QFile::remove(earlierFile);
        writeFile(file, QByteArray(QFileInfo(file).size(), 'x'));
    });

    fromAnEarlierEngine(good);
    ASSERT_TRUE(guard()->isResend(broken));
    qsizetype warnings = 0;
    for (const auto& spoil : cases) {
        spoil();
        auto reading = guard();
        EXPECT_FALSE(reading->isResend(broken)) << "case " << warnings;
        EXPECT_EQ(log.text().count("does not decode: the jobs that broke off before are forgotten"), ++warnings);

        reading->rememberBrokenOff(with(&Key::uuid, "another"));
        EXPECT_TRUE(reading->isKeptOnDisk());
        EXPECT_TRUE(guard()->isResend(with(&Key::uuid, "another")));
    }

    // One from the future, written before the clock was put back far, does not last for ever.
    fromAnEarlierEngine(at(clock.now() + std::chrono::days(3)));
    EXPECT_TRUE(guard()->isResend(broken));
    fromAnEarlierEngine(at(clock.now() + std::chrono::days(8)));
    EXPECT_FALSE(guard()->isResend(broken));
}

}
