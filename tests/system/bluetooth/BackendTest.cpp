/*
 * Runs the velble backend as CUPS would and plays the consumer of its spool folder by hand. A job
 * appears as a .job file, becomes .proc when it is taken and is answered by a .done file; the
 * tests step in at each of these points and check the exit status, the messages and what is left
 * in the folder.
 */
#include "core/SharedFiles.h"
#include "core/Workers.h"
#include "kit/HostTest.h"

namespace corvane::test {

namespace {

class Backend : public HostTest {
protected:
    // The length is given because the document holds a zero byte, at which a plain C string would
    // end: 5 letters, the zero, a space and a digit make 8.
    Backend() { writeFile(document, QByteArray("PRINT\0 1", 8)); }

    // Follows the calling convention of CUPS backends: the address in DEVICE_URI, then job number,
    // user, title, copies, options and file.
    [[nodiscard]] QStringList command(const QString& uri, const QString& file) const {
        return {"env", "DEVICE_URI=" + uri, testhost::program("velble"), "42", "user", "title", "1", "", file};
    }

    /// The path of the job, without its suffix, once it has been spooled.
    QString spooledJob() {
        EXPECT_TRUE(eventually([&] { return !SharedFiles::list(paths.spool, ".job").isEmpty(); }));
        // Cuts the file name at its first dot, so that a test can add .job, .proc or .done to the
        // same stem.
        return paths.spool + u'/' + SharedFiles::list(paths.spool, ".job").value(0).section(u'.', 0, 0);
    }

    const QString document = host.home() + "/document";
};

}

TEST_F(Backend, SpoolsNothingWithoutAJobAndWithdrawsOneThatIsCancelled) {
    // Called without arguments, a CUPS backend is asked to list devices; this one succeeds and
    // lists none.
    const ProcessResult discovery = host.run({"velble"});
    EXPECT_THAT(discovery, Succeeded());
    EXPECT_EQ(discovery.output, "");
    EXPECT_THAT(host.run(command("velble://aa", "")), Succeeded()); // Empty standard input.
    EXPECT_EQ(host.run(command("velble://aa", "/absent")).exitCode, 1);
    const ProcessResult noAddress = host.run(command("velble:// ", document));
    EXPECT_EQ(noAddress.exitCode, 1);
    EXPECT_EQ(noAddress.output, "DEBUG: velble: no MAC in DEVICE_URI 'velble:// '\n");

    const auto backend = host.start(command("velble://aa-bb", document));
    // The address line takes 10 bytes and the document 8, so all 18 are compared, including those
    // after the zero byte.
    EXPECT_EQ(readFile(spooledJob() + ".job"), QByteArray("MAC=aa-bb\nPRINT\0 1", 18));
    // Nobody has taken the job yet, so it can be withdrawn entirely and the folder ends up empty.
    EXPECT_EQ(backend->stop().exitCode, 1);
    EXPECT_THAT(QDir(paths.spool).entryList(QDir::Files), IsEmpty());
}

TEST_F(Backend, AJobThatAConsumerHasTakenIsEndedWithTheAdviceAndNeverSpooledAgain) {
    const auto backend = host.start(command("velble://aa-bb", document));
    const QString job = spooledJob();
    ASSERT_TRUE(QFile::rename(job + ".job", job + ".proc")); // As a consumer takes it, and then says nothing.

    // CUPS cancels a job whose backend exits so, under every error policy, and shows the ERROR line with it.
    const ProcessResult result = backend->stop();
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_THAT(result.output, HasText("\nERROR: Corvane is still sending the job — check whether the label came out "
                                       "before you print again.\n"));
    // The .proc file belongs to the consumer now. It stays, and no new .job file may appear beside
    // it.
    EXPECT_THAT(QDir(paths.spool).entryList(QDir::Files), ElementsAre(job.section(u'/', -1) + ".proc"));
}

TEST_F(Backend, AsRootItFollowsNoPlantedLinkAndPassesNoOrdersToTheScheduler) {
    host.installFile("/etc/cups/secret", "OK, top secret\n", 0600);
    // The call lasts until the backend ends, so it runs on a worker while this thread plays the
    // consumer.
    auto running = onWorker([&] { return host.runAsRoot(command("velble://aa-bb", document)); });
    const QString job = spooledJob();

    ASSERT_TRUE(QFile::link("/etc/cups/secret", job + ".done"));
    EXPECT_FALSE(eventually([&] { return running.isReady(); }, 1500ms)) << "it took the link for an answer";
    // Replaces the link with a real answer whose second line looks like an order to the scheduler,
    // which reads PPD: lines from a backend's messages.
    ASSERT_TRUE(SharedFiles::publish(job + ".done", job + ".aside", "ERR not paired (PIN 0000)\nPPD: cupsFilter=x\n"));

    const ProcessResult result = await(std::move(running));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.output, HasText("DEBUG: velble: app reported: ERR not paired (PIN ****)"));
    EXPECT_THAT(result.output, Not(HasText("\nPPD:")));
    // The mode and the 15 bytes are those the file was installed with, so nothing was written or
    // changed through the link.
    EXPECT_EQ(host.runAsRoot({"stat", "-c", "%a %s", "/etc/cups/secret"}).output, "600 15\n");
}

}
