#include "app/SettingsLinks.h"
#include "core/Compose.h"
#include "ui/guides/model/BluetoothFixGuideModel.h"
#include "ui/shell/model/BannerTexts.h"
#include "ui/shell/model/SetupPageModel.h"
#include "ui/widgets/fakes/SystemAppTest.h"

#include <QFile>
#include <QStandardPaths>

namespace corvane::test {

class DesktopSettings : public SystemAppTest {
protected:
    DesktopSettings() { systemSettings = &settingsLinks; }
    // The PATH belongs to the whole process, so a later test would otherwise still find the
    // installed script.
    ~DesktopSettings() override { qputenv("PATH", m_formerPath); }

    /// Puts a program of that name first on the PATH, which notes that it was started.
    void install(const QString& program) {
        const QString folder = host.home() + "/bin";
        writeFile(folder + "/" + program, compose("#!/bin/sh\necho \"$@\" > '{}'\n", startedNote).toUtf8());
        // A file just written is not executable, and the search for programs would pass it over.
        ASSERT_TRUE(QFile::setPermissions(folder + "/" + program, QFile::ReadOwner | QFile::WriteOwner |
                                                                      QFile::ExeOwner | QFile::ReadOther |
                                                                      QFile::ExeOther));
        qputenv("PATH", (folder + ":" + qEnvironmentVariable("PATH")).toUtf8());
    }

    SettingsLinks settingsLinks;
    const QString startedNote = host.home() + "/started";

private:
    const QByteArray m_formerPath = qgetenv("PATH");
};

TEST_F(DesktopSettings, WithoutABluetoothSettingsProgramTheGuideAndTheBannerSaySoUntilOneIsThere) {
    // The test means something only on a host without these four, so it stops here and names the
    // one it found.
    for (const char* program : {"gnome-control-center", "systemsettings", "blueman-manager", "blueberry"})
        ASSERT_EQ(QStandardPaths::findExecutable(program), "") << program << " is on this host's PATH";
    const auto guide = std::make_shared<BluetoothFixGuideModel>(
        services(), BluetoothFixTarget{"7731M", "7731M00001P", "00:77:31:0B:00:01", "Packing"});
    const auto page = std::make_shared<SetupPageModel>(services());
    const QString text = BluetoothSettings::missingProgramText();

    guide->openBluetoothSettings();
    page->openBluetoothPermissionSettings();
    EXPECT_EQ(guide->settingsNote(), text);
    EXPECT_THAT(
        BannerTexts::bluetoothPermission(page->services.bluetooth.permission, page->permissionSettingsNote()).lines,
        Contains(BannerLine{text, BannerLine::Style::emphasized}));
    // Two from the guide and one from the setup page.
    EXPECT_EQ(log.text().count("This desktop has no Bluetooth settings to open"), 3) << "both of the guide's pages";

    install("blueman-manager");
    // The same two models are asked again, so the program must be searched for at each attempt and
    // not once at the start.
    guide->openBluetoothSettings();
    page->openBluetoothPermissionSettings();
    EXPECT_EQ(guide->settingsNote(), "");
    EXPECT_EQ(page->permissionSettingsNote(), "");
    // The script runs as a process of its own, so its file may appear a little later.
    EXPECT_TRUE(eventually([&] { return QFile::exists(startedNote); }));
}

}
