/*
 * Checks two stores that remember on disk what was last heard: a printer's configuration report in
 * a text file of its own, and the seen shares together in one JSON file. The tests work on real
 * files in the sandbox, so they can look at permissions, spoil a value and see what is left in the
 * folder.
 */
#include "kit/Sandbox.h"
#include "share/AllConfigCache.h"
#include "share/ShareSeenStore.h"

#include <QDir>
#include <QFile>

namespace corvane::test {

namespace {

using ShareStores = SandboxTest;

TEST_F(ShareStores, TheCacheKeepsEachPrintersLastWholeReportForItsOwnerOnly) {
    const AllConfigCache cache(runtime());
    const QString folder = paths.supportFile("allconfig-cache");
    const QString report(101, u'é');
    cache.store("S1", QString(200, u'a'));
    cache.store("S1", report);
    // At 100 characters this is taken for a broken-off report and must not replace the one of 101.
    // That one is 202 bytes in UTF-8, so its reading back also proves the encoding.
    cache.store("S1", QString(100, u'b'));
    EXPECT_EQ(cache.load("S1").value().text, report);
    EXPECT_FALSE(cache.load("S2"));
    EXPECT_FALSE(QFile::permissions(folder + "/S1.txt") & (QFile::ReadGroup | QFile::ReadOther));

    writeFile(paths.supportFile("other.txt"), "mine");
    // The serial becomes a file name, so "../other" would lead out of the folder to the file
    // written above.
    for (const char* serial : {"", "../other", "a/b"}) {
        cache.store(serial, report);
        EXPECT_FALSE(cache.load(serial)) << serial;
    }
    EXPECT_EQ(readFile(paths.supportFile("other.txt")), "mine");
    // Hidden files are listed too, so a temporary file left behind would show.
    EXPECT_THAT(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), ElementsAre("S1.txt"));
}

TEST_F(ShareStores, SeenSharesReadBackWholeOrNotAtAll) {
    const QString path = ShareSeenStore::path(paths);
    // 86,400 seconds are one day, hence 2 January 1970 in the file.
    const ShareSeen share{"Dock", "Dock.LOCAL", "10.0.0.4", "", "", 1, {"raw"}, true, fromUnixSeconds(86'400)};
    ShareSeenStore::save({{"S1/usb", share}}, path);
    const QByteArray file = readFile(path);
    EXPECT_EQ(file.trimmed(),
              R"({"S1/usb":{"allowed":["raw"],"answering":true,"api":1,"host":"Dock.LOCAL","hostIP":"10.0.0.4",)"
              R"("instance":"Dock","lastSeen":"1970-01-02T00:00:00Z","velIP":"","velMAC":""}})");
    EXPECT_EQ(ShareSeenStore::load(path).value("S1/usb"), share);
    EXPECT_EQ(ShareSeenStore::subtitle(share), "Shared from Dock (10.0.0.4)");

    // Each pair spoils one thing: a key that is missing, a time with a fraction, a number in place
    // of a boolean. Any of them costs the whole entry.
    for (const auto& [good, bad] : {std::pair{"velMAC", "other"}, {"00Z", "00.5Z"}, {"true", "1"}}) {
        writeFile(path, QByteArray(file).replace(good, bad));
        EXPECT_THAT(ShareSeenStore::load(path), IsEmpty()) << bad;
    }
}

}

}
