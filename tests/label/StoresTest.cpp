/*
 * Checks how label sizes and per-queue printer languages are computed, chosen and stored. The
 * first tests work on values alone: the texts and units of a LabelSize, and the keywords and
 * choices of PrintEngineMedia. The LabelSizes fixture then drives two LabelSizeStore objects over
 * one JSON file, so that what one writes must show in the other. The QueueLanguages tests save and
 * load through the static functions of QueueLanguageStore. Both stores report a failed save, and
 * both keep an undecodable file as a .corrupt copy when they next write.
 */
#include "core/Json.h"
#include "kit/Sandbox.h"
#include "label/LabelSizeStore.h"
#include "label/PrintEngineMedia.h"
#include "label/QueueLanguageStore.h"

#include <QFile>

#include <cmath>

namespace corvane::test {
namespace {

QStringList idsOf(const QList<LabelSize>& sizes) {
    QStringList ids;
    for (const LabelSize& size : sizes)
        ids << size.id;
    return ids;
}

class LabelSizes : public SandboxTest {
protected:
    // Fixed when the fixture is built: SavesTellOfFailure changes paths.support later, and this
    // value does not follow it.
    const QString path = paths.supportFile(LabelSizeStore::fileName);
    LabelSizeStore store{runtime()};
    // Plays a second process: it has its own memory and meets the first store in the file.
    LabelSizeStore otherProcess{runtime()};
};

TEST(LabelSize, TextsAndUnits) {
    const auto size = LabelSize::ofInches(2.25, 1.5);
    EXPECT_EQ(size.id, "2.25x1.5");
    EXPECT_EQ(size.dimsText(), "2.25 x 1.5”");
    EXPECT_EQ(size.mediaKeyword(), "oe_2.25x1.5-label_2.25x1.5in");
    // Media sizes count hundredths of a millimetre: 2.25 inches x 2540 = 5715. Dots are inches
    // times the resolution: 4 x 203 = 812.
    EXPECT_EQ(size.mediaSize(), (MediaSize{5715, 3810}));
    EXPECT_EQ(LabelSize::ofInches(4, 6).displayName(), "4 x 6\" (102 x 152mm)");
    EXPECT_EQ(LabelSize::ofInches(4, 6).dots(203), QSize(812, 1218));
}

TEST(PrintEngineMedia, ReadsKeywords) {
    for (const LabelSize& size : LabelSizeStore::predefined() + QList{LabelSize::ofInches(3.125, 2.4409)})
        EXPECT_EQ(PrintEngineMedia::sizeOfKeyword(size.mediaKeyword()), size.mediaSize()) << size.id;
    for (const char* keyword : {"na_index-4x6_4x6in", "custom_101.6x152.4mm_101.6x152.4mm", "4x6.Borderless"})
        EXPECT_EQ(PrintEngineMedia::sizeOfKeyword(keyword), (MediaSize{10160, 15240})) << keyword;
    // A size without a unit is read as inches when it leads the keyword, as in 4x6.Borderless, but
    // not after other parts, as in oe_x_4x6.
    for (const char* keyword : {"", "stationery", "oe_x_4x6"})
        EXPECT_FALSE(PrintEngineMedia::sizeOfKeyword(keyword)) << keyword;
}

// A requested size wins if a label can have it, within a small tolerance: 10200 is 0.4 mm off the
// 10160 of 4 inches. Otherwise the page decides, also turned on its side: 1 x 2 finds 2x1, while 2
// x 3 takes its exact match and not 3x2.
TEST(PrintEngineMedia, ChoosesTheJobsLabelThenThePagesThenTheDefault) {
    const auto in = MediaSize::fromInches;
    const QList enabled{LabelSize::ofInches(4, 8), LabelSize::ofInches(4, 6), LabelSize::ofInches(3, 2),
                        LabelSize::ofInches(2, 3), LabelSize::ofInches(2, 1)};
    const struct {
        std::optional<MediaSize> requested, page;
        const char* label;
    } cases[] = {
        {in(2, 1), in(4, 6), "2x1"},
        {MediaSize{10200, 15200}, in(2, 1), "4x6"}, // Whole millimetres.
        {in(1, 1), in(4, 6), "1x1"},                // Disabled, but asked for.
        {in(8.5, 11), in(3, 2), "3x2"},             // No label is that wide.
        {MediaSize{INT_MIN, INT_MAX}, {}, "4x6"},
        {{}, in(2, 3), "2x3"},
        {{}, in(1, 2), "2x1"},
        {{}, in(8.5, 11), "4x6"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(PrintEngineMedia::labelFor(row.requested, row.page, enabled).id, row.label);
    // Without 4x6 in the list its first entry is taken here; an empty list still yields 4x6, so
    // there is a label to print on.
    EXPECT_EQ(PrintEngineMedia::preferredDefault(enabled.sliced(2)).id, "3x2");
    EXPECT_EQ(PrintEngineMedia::preferredDefault({}).id, "4x6");
}

TEST_F(LabelSizes, ListsEachSizeOnceWidestFirst) {
    const auto wide = store.addCustom("", 4.5, 1);
    ASSERT_TRUE(wide && store.addCustom("Twin", 4, 6));
    EXPECT_EQ(wide->size.name, "4.5x1");
    // 20 predefined sizes and the wide one make 21: the 4 x 6 twin is accepted, yet adds no second
    // entry.
    EXPECT_EQ(store.allSizes().size(), 21);
    EXPECT_THAT(idsOf(store.allSizes().first(4)), ElementsAre(wide->size.id, "4x8", "4x6", "4x4"));
    EXPECT_EQ(store.allSizes().last().id, "1x0.5");

    EXPECT_FALSE(store.addCustom("", 8.01, 4));
    EXPECT_EQ(LabelSizeStore::validate(8, 12), std::nullopt);
    // NaN has to fail the range check although ordered comparisons with it are false, and the
    // width is reported first even when the height is wrong too.
    EXPECT_EQ(LabelSizeStore::validate(NAN, 13), "Width must be between 0.5 and 8 inches");
    EXPECT_EQ(LabelSizeStore::validate(0.5, 0.49), "Height must be between 0.5 and 12 inches");
}

TEST_F(LabelSizes, ChangesShowInAnotherProcessAtOnce) {
    EXPECT_EQ(otherProcess.enabledSizes("A").size(), 20);
    const LabelSize custom = store.addCustom("Jar", 2.5, 2.5)->size;
    ASSERT_TRUE(store.setEnabledIDs(QStringList{"2x1", custom.id}, "A"));
    EXPECT_THAT(idsOf(otherProcess.enabledSizes("A")), ElementsAre(custom.id, "2x1"));
    EXPECT_THAT(otherProcess.allSizes(), Contains(custom));
    EXPECT_FALSE(otherProcess.isEnabled(LabelSize::ofInches(4, 6), "A"));
    EXPECT_TRUE(otherProcess.isEnabled(custom, "B"));

    // Deleting a size must also take its id out of the queues' selections. B is left with an empty
    // selection, for which enabledSizes falls back to 4x6; before this line B had no entry, and
    // the custom size counted as enabled.
    ASSERT_TRUE(otherProcess.setEnabledIDs(QStringList{custom.id}, "B"));
    EXPECT_EQ(store.deleteCustom(custom.id), LabelSizeStore::Deletion::deleted);
    EXPECT_EQ(store.deleteCustom(custom.id), LabelSizeStore::Deletion::notFound);
    EXPECT_THAT(idsOf(otherProcess.enabledSizes("B")), ElementsAre("4x6"));

    // std::nullopt drops the queue's entry, whereas an empty list is kept as [], so A leaves the
    // file and B stays.
    ASSERT_TRUE(store.setEnabledIDs(std::nullopt, "A"));
    EXPECT_EQ(Json::serialize(Json::readFile(path)), R"({"customSizes":[],"enabledSizeIDs":{"B":[]}})");
}

TEST_F(LabelSizes, AnUndecodableFileChangesNothingAndIsSetAside) {
    ASSERT_TRUE(store.setEnabledIDs(QStringList{"2x1"}, "A"));
    EXPECT_EQ(store.enabledIDs("A"), QStringList{"2x1"});
    // The 4 is a number where an id string belongs. The store that wrote before keeps its last
    // good state; the other has none and reports no selection.
    const QByteArray broken = R"({"customSizes":[],"enabledSizeIDs":{"A":[4]}})";
    writeFile(path, broken);
    EXPECT_EQ(store.enabledIDs("A"), QStringList{"2x1"});
    EXPECT_EQ(otherProcess.enabledIDs("A"), std::nullopt);

    // This save writes the remembered state along with B, so A's selection returns to the file.
    ASSERT_TRUE(store.setEnabledIDs(QStringList{}, "B"));
    EXPECT_EQ(readFile(path + ".corrupt"), broken);
    EXPECT_EQ(otherProcess.enabledIDs("A"), QStringList{"2x1"});
}

TEST_F(LabelSizes, SavesTellOfFailure) {
    // A plain file stands where a parent folder is needed, so nothing can be created below it.
    writeFile(file("not-a-folder"), "");
    paths.support = file("not-a-folder/Tessaro");
    LabelSizeStore unwritable(runtime());
    EXPECT_FALSE(unwritable.setEnabledIDs(QStringList{}, "A"));
    const auto added = unwritable.addCustom("", 5, 5);
    EXPECT_FALSE(added->isSaved);
    // The size stayed in memory although it was not saved, so the deletion finds it and answers
    // notSaved, not notFound.
    EXPECT_EQ(unwritable.deleteCustom(added->size.id), LabelSizeStore::Deletion::notSaved);
    EXPECT_FALSE(QueueLanguageStore::save({}, "A/usb", QueueLanguageStore::path(paths)));
}

using QueueLanguages = SandboxTest;

TEST_F(QueueLanguages, SavesClampedOptionsBesideTheOthers) {
    const QString path = QueueLanguageStore::path(paths);
    // Darkness 25 is out of range and is stored as 15, so what is read back equals the clamped
    // options.
    const QueueLanguageOptions full{PrinterLanguage::tspl, 25, MediaMode::blackMark, false};
    ASSERT_TRUE(QueueLanguageStore::save(full, "A/usb", path));
    ASSERT_TRUE(QueueLanguageStore::save({}, "A/lan", path));
    EXPECT_EQ(Json::serialize(Json::readFile(path)),
              R"({"A/lan":{"language":"zpl"},)"
              R"("A/usb":{"darkness":15,"language":"tspl","media":"blackMark","tearOff":false}})");
    EXPECT_EQ(QueueLanguageStore::options("A/usb", path), full.clamped());
    EXPECT_EQ(QueueLanguageStore::options("B/usb", path), QueueLanguageOptions::zplDefault());
    EXPECT_EQ(QueueLanguageStore::options(std::nullopt, path), QueueLanguageOptions::zplDefault());
}

TEST_F(QueueLanguages, AnUndecodableFileIsSetAside) {
    const QString path = QueueLanguageStore::path(paths);
    // One bad entry voids the whole file, so the next save starts from nothing. Each round's
    // .corrupt copy replaces the one before.
    for (const QByteArray broken :
         {"{", R"({"A/usb":{"language":"epl"}})", R"({"A/usb":{"language":"zpl","media":"x"}})",
          R"({"A/usb":{"language":"zpl","darkness":"8"}})"}) {
        writeFile(path, broken);
        EXPECT_THAT(QueueLanguageStore::loadAll(path), IsEmpty());
        ASSERT_TRUE(QueueLanguageStore::save({}, "B/usb", path));
        EXPECT_EQ(readFile(path + ".corrupt"), broken);
        EXPECT_THAT(QueueLanguageStore::loadAll(path).keys(), ElementsAre("B/usb"));
    }
}

// The host does not matter, but the port, the serial and a known transport do: wifi is not one,
// and 631 is not 6311.
TEST_F(QueueLanguages, OnlyAnEngineQueueWithATransportHasAKey) {
    EXPECT_EQ(QueueLanguageStore::keyForDeviceURI("ipp://other.local:6311/ipp/print/A/ble"), "A/ble");
    for (const char* uri : {"ipp://localhost:6311/ipp/print/A", "ipp://localhost:6311/ipp/print/A/wifi",
                            "ipp://localhost:631/ipp/print/A/usb", "socket://10.0.0.2"})
        EXPECT_EQ(QueueLanguageStore::keyForDeviceURI(uri), std::nullopt) << uri;
}

}
}
