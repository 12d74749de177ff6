/*
 * Runs JSON decoding, atomic writes, shared-folder access and configuration loading against inputs
 * that are malformed, hostile or in conflict. The file tests plant real files, links and pipes
 * under the sandbox's paths, then check what the call returned and what it left on disk. The
 * configuration tests load a system file and a user file together and also read the log, since an
 * ignored key has to be reported there.
 */
#include "core/Files.h"

#include "core/Json.h"
#include "core/SharedFiles.h"
#include "kit/Sandbox.h"

#include <sys/stat.h>

namespace corvane::test {

using StateFiles = SandboxTest;

TEST_F(StateFiles, WrongTypesFailToDecode) {
    const auto decodes = [](const char* text) {
        JsonReader reader(Json::parse(text));
        // Both fields are read as the argument, before result() runs, so a type error met by
        // either one can still empty the whole pair.
        return reader.result(std::pair(reader.required<QString>("serial"), reader.optional<int>("port"))).has_value();
    };
    // An explicit null passes for an optional field just as a missing one does, and an empty
    // string or 0 counts as a value.
    for (const char* text : {R"({"serial":"A"})", R"({"serial":"A","port":null})", R"({"serial":"","port":0})"})
        EXPECT_TRUE(decodes(text)) << text;
    // Numbers are not bent to fit: 1.5 is not rounded, and 4294967296 is 2^32, which a cut to 32
    // bits would turn into an acceptable 0.
    for (const char* text : {"", "[]", "{}", R"({"serial":"A")", R"({"serial":1})", R"({"serial":"A","port":"1"})",
                             R"({"serial":"A","port":1.5})", R"({"serial":"A","port":4294967296})"})
        EXPECT_FALSE(decodes(text)) << text;
}

TEST_F(StateFiles, AFailedWriteIsReportedAndLeavesNothingBehind) {
    // A folder already sits at the target path, so the new file cannot take that name. The listing
    // below counts files only, so it would show a leftover temporary file but not this folder.
    QDir().mkpath(paths.supportFile("taken.json"));
    EXPECT_FALSE(Files::writeAtomically(paths.supportFile("taken.json"), "{}"));
    EXPECT_THAT(QDir(paths.support).entryList(QDir::Files), IsEmpty());
}

TEST_F(StateFiles, SharedFoldersFollowNoLinksAndOpenNoPipes) {
    ASSERT_TRUE(SharedFiles::ensureFolder(paths.spool));
    writeFile(file("victim"), "precious");
    const QString link = paths.spool + "/link.job";
    const QString pipe = paths.spool + "/pipe.job";
    ASSERT_TRUE(QFile::link(file("victim"), link));
    // Opening a pipe for reading normally blocks until somebody writes, so a careless open in the
    // loop below would hang instead of failing.
    ASSERT_EQ(::mkfifo(qPrintable(pipe), 0666), 0);

    for (const QString& planted : {link, pipe}) {
        EXPECT_FALSE(SharedFiles::read(planted));
        EXPECT_FALSE(SharedFiles::openOrCreate(planted));
        EXPECT_FALSE(SharedFiles::lockExisting(planted).file);
        EXPECT_FALSE(SharedFiles::modificationTime(planted));
        EXPECT_FALSE(SharedFiles::rename(planted, paths.spool + "/claimed"));
    }
    EXPECT_THAT(SharedFiles::list(paths.spool, ".job"), IsEmpty());

    // Publishing and stamping may reuse a planted name, but they replace what stands there. The
    // victim still reads "precious" at the end, so nothing was written through the link.
    EXPECT_TRUE(SharedFiles::publish(link, link + ".tmp", "ours"));
    EXPECT_TRUE(SharedFiles::stamp(pipe, clock.now() - 1500ms));
    EXPECT_EQ(SharedFiles::read(link), "ours");
    EXPECT_EQ(SharedFiles::modificationTime(pipe), clock.now() - 1500ms);
    EXPECT_EQ(readFile(file("victim")), "precious");
}

TEST_F(StateFiles, TheUsersConfigurationOverridesTheSystemsKeyByKey) {
    writeFile(file("system"), "[printers]\nusb_vendor_id = 0x12AB\npairing_pin = 1111\nserial_rule = ^X\\d{2,}$\n");
    writeFile(file("user"), "# mine\n[printers]\npairing_pin=2222\nusb_vendor_id = many\n");
    // The missing file is skipped. The user's pin 2222 beats 1111, but "many" is no number, so the
    // system's 0x12AB stays in force and the bad key is named in the log.
    const auto loaded = Configuration::load({file("system"), file("missing")}, {file("user")});

    EXPECT_EQ(loaded.pairingPIN, "2222");
    EXPECT_TRUE(loaded.devices.isVelmoraHardware(0x12AB, 0xB3E8));
    EXPECT_FALSE(loaded.devices.isVelmoraHardware(0x12AB, 0x0001));
    EXPECT_TRUE(loaded.devices.isValidVelmoraSerialNumber("X123"));
    // In a regular expression "$" also matches just before a final newline, so the rule alone
    // would let this one through.
    EXPECT_FALSE(loaded.devices.isValidVelmoraSerialNumber("X123\n"));
    EXPECT_THAT(log.text(), HasText("printers/usb_vendor_id"));
}

TEST_F(StateFiles, OnlyTheSystemsConfigurationChoosesWhichUpdatesAreInstalled) {
    writeFile(file("system"), "[services]\ndriver_url = https://maker.example.com\nupdate_public_key = MAKER=\n");
    writeFile(file("user"), "[services]\ndriver_url = https://mine.example.com\nupdate_public_key = MINE=\n"
                            "update_feed_url = https://mine.example.com/feed\n");
    const auto loaded = Configuration::load({file("system")}, {file("user")});

    // One user key has two outcomes: driver_url changes the general service address, while the
    // address used for updates keeps the system's value. That key is allowed to the user, so the
    // log does not mention it.
    EXPECT_EQ(loaded.driverServiceURL, "https://mine.example.com");
    EXPECT_EQ(loaded.updateDriverServiceURL, "https://maker.example.com");
    EXPECT_EQ(loaded.updatePublicKey, "MAKER=");
    EXPECT_EQ(loaded.updateFeedURL, "");
    EXPECT_THAT(log.text(), HasText("\"services/update_public_key\" is taken only from /etc/corvane/corvane.conf"));
    EXPECT_THAT(log.text(), HasText("\"services/update_feed_url\" is taken only from"));
    EXPECT_THAT(log.text(), Not(HasText("services/driver_url")));
}

}
