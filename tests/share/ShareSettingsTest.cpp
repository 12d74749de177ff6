/*
 * Checks how the choices for each shared interface are kept in a JSON file under keys such as
 * A/lan. The tests save through the store and look at the file, or write the file by hand and ask
 * the store. Comparison goes through stored(), which parses and writes the JSON anew, so layout
 * does not count.
 */
#include "share/ShareSettings.h"

#include "core/Json.h"
#include "kit/Sandbox.h"

namespace corvane::test {

namespace {

class ShareSettingsTest : public SandboxTest {
protected:
    QByteArray stored() const { return Json::serialize(Json::readFile(store.path())); }

    ShareSettingsStore store{paths};
};

TEST_F(ShareSettingsTest, StoresOnlyWhatDiffersFromTheDefault) {
    EXPECT_TRUE(store.setting("A/lan").print);
    EXPECT_FALSE(store.setting("A/lan").allows("calibrate"));

    ASSERT_TRUE(store.save({.print = false, .allowed = {"raw", "calibrate"}}, "A/lan"));
    EXPECT_EQ(stored(), R"({"A/lan":{"allowed":["calibrate","raw"],"print":false}})");
    // The list still holds raw, as the file shows, but with print off it is not allowed.
    EXPECT_FALSE(store.setting("A/lan").allows("raw"));
    EXPECT_EQ(store.setting("A/usb"), ShareSetting{});

    ASSERT_TRUE(store.save({}, "A/lan"));
    EXPECT_EQ(stored(), "{}");
}

TEST_F(ShareSettingsTest, ReadsTheOlderSwitchUnlessAListIsGiven) {
    // The older switch alone allows every control. Where a list is given it wins, even an empty
    // one.
    writeFile(store.path(), R"({"A/usb": {"controls": true}, "B/usb": {"allowed": [], "controls": true}})");
    EXPECT_TRUE(store.setting("A/usb").allows("power-test"));
    EXPECT_THAT(store.setting("B/usb").allowed, IsEmpty());

    ASSERT_TRUE(store.save({}, "B/usb"));
    // Saving one entry writes the others in today's form: the switch of A/usb becomes the full
    // list, and B/usb, now at its default, is gone.
    EXPECT_EQ(stored(), R"({"A/usb":{"allowed":["calibrate","identify","power-test","print-config","raw","restart"],)"
                        R"("print":true}})");
}

TEST_F(ShareSettingsTest, OneBadEntryCostsNoOtherItsChoice) {
    writeFile(store.path(), R"({"A/usb": {"print": "no"}, "B/usb": {"print": false}, "C/usb": {"allowed": "raw"}})");
    EXPECT_THAT(store.loadAll().keys(), ElementsAre("B/usb"));

    ASSERT_TRUE(store.save({.allowed = {"raw"}}, "C/usb"));
    EXPECT_FALSE(store.setting("B/usb").print);
    EXPECT_TRUE(store.setting("C/usb").allows("raw"));
    // The entry that could not be read is written back as it was, so a save for C/usb does not
    // destroy it.
    EXPECT_THAT(stored(), HasText(R"("A/usb":{"print":"no"})"));
}

TEST_F(ShareSettingsTest, SaveSetsAnUndecodableFileAsideAndReportsFailure) {
    writeFile(store.path(), R"({"A/usb": {"pri)");
    ASSERT_TRUE(store.save({.print = false}, "B/usb"));
    EXPECT_EQ(readFile(store.path() + ".corrupt"), R"({"A/usb": {"pri)");

    // A plain file stands where the store needs a folder, so the save cannot succeed.
    writeFile(file("in-the-way"), "");
    EXPECT_FALSE(ShareSettingsStore({.support = file("in-the-way")}).save({.print = false}, "B/usb"));
}

}

}
