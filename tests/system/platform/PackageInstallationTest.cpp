#include "platform/PackageInstallation.h"

#include "kit/HostTest.h"
#include "platform/fakes/FakePlatform.h"

namespace corvane::test {

namespace {

class PackageInstallationTest : public HostTest {
protected:
    /// A package whose one file holds its version.
    QByteArray package(const QByteArray& version) {
        const QString root = host.home() + "/package";
        writeFile(root + "/DEBIAN/control", "Package: corvane-probe\nVersion: " + version +
                                                "\nArchitecture: all\nMaintainer: T <t@example.com>\nDescription: A\n");
        writeFile(root + installed, version);
        EXPECT_THAT(host.run({"dpkg-deb", "--root-owner-group", "--build", root}), Succeeded());
        return readFile(root + ".deb");
    }

    const QString installed = "/usr/share/corvane-probe/version";
};

TEST_F(PackageInstallationTest, RootInstallsTheVerifiedBytesOrNothing) {
    QByteArray swappedIn;
    FakeAdministratorPrompt prompt;
    prompt.handler = [&](const ProcessRequest& request) {
        if (!swappedIn.isEmpty())
            writeFile(request.arguments.filter(QRegularExpression("^/.*\\.deb$")).value(0), swappedIn);
        return host.runAsRoot(QStringList(request.program) + request.arguments);
    };

    EXPECT_THAT(installPackage(prompt, package("1.5"), "2.0").text, HasText("older than the version"));
    swappedIn = package("6.6");
    EXPECT_THAT(installPackage(prompt, package("2.0"), "2.0").text, HasText("changed after it was verified"));
    EXPECT_FALSE(QFile::exists(installed));

    swappedIn.clear();
    EXPECT_EQ(installPackage(prompt, package("2.0"), "2.0"), Outcome::success());
    EXPECT_EQ(readFile(installed), "2.0");
}

}

}
