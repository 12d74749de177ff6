#include "platform/PackageInstallation.h"

#include "core/UniqueFd.h"
#include "kit/HostTest.h"
#include "platform/fakes/FakePlatform.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>

namespace corvane::test {

namespace {

struct KeyPair {
    KeyPair() : publicKey(crypto_sign_PUBLICKEYBYTES, 0), secretKey(crypto_sign_SECRETKEYBYTES, 0) {
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                            reinterpret_cast<unsigned char*>(secretKey.data()));
    }

    [[nodiscard]] QByteArray sign(const QByteArray& content) const {
        QByteArray signature(crypto_sign_BYTES, 0);
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(content.constData()), quint64(content.size()),
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
        return signature;
    }

    QByteArray publicKey;
    QByteArray secretKey;
};

class PackageInstallationTest : public HostTest {
protected:
    PackageInstallationTest() {
        prompt.handler = [this](const ProcessRequest& request) {
            EXPECT_EQ(request.program, updateInstallerProgram);
            if (!swappedIn.isEmpty())
                writeFile(request.arguments.value(0), swappedIn);
            // The build's own installer, as root, in place of the installed one.
            return host.runAsRoot(callersEnvironment + QStringList("corvane-install-update") + request.arguments);
        };
    }

    void trust(const KeyPair& key) const {
        host.installFile(Configuration::systemFile, "[services]\nupdate_public_key = " + key.publicKey.toBase64());
    }

    /// A package whose one file holds its version.
    QByteArray package(const QByteArray& version, const QByteArray& name = "corvane") {
        const QString root = host.home() + "/package-" + name + version;
        writeFile(root + "/DEBIAN/control", "Package: " + name + "\nVersion: " + version +
                                                "\nArchitecture: all\nMaintainer: T <t@example.com>\nDescription: A\n");
        writeFile(root + installed, version);
        EXPECT_THAT(host.run({"dpkg-deb", "--root-owner-group", "--build", root}), Succeeded());
        return readFile(root + ".deb");
    }

    Outcome install(const QByteArray& bytes, const KeyPair& signer) {
        return installPackage(prompt, bytes, signer.sign(bytes));
    }

    const QString installed = "/usr/share/corvane-probe/version";
    const KeyPair maker;
    FakeAdministratorPrompt prompt;
    QByteArray swappedIn;           // Written over the package once the user's process has handed it over.
    QStringList callersEnvironment; // An `env` command line that the installer is run under.
};

TEST_F(PackageInstallationTest, RootInstallsOnlyANewerCorvaneThatItsOwnKeyVerifies) {
    const QByteArray genuine = package("2.0");
    EXPECT_THAT(install(genuine, maker).text, HasText("No key for verifying updates is configured"));

    trust(maker);
    const KeyPair stranger;
    swappedIn = package("6.6");
    EXPECT_THAT(install(genuine, maker).text, HasText("signature is not valid"));
    swappedIn.clear();
    EXPECT_THAT(install(genuine, stranger).text, HasText("signature is not valid"));
    EXPECT_THAT(install(package("3.0", "corvane-other"), maker).text, HasText("not one of Corvane"));
    // The caller names the files: root reads no pipe, which would keep it waiting, and follows no link.
    const QString pipe = host.home() + "/pipe";
    ASSERT_EQ(::mkfifo(qPrintable(pipe), 0666), 0);
    ASSERT_TRUE(QFile::link("/etc/shadow", host.home() + "/link"));
    // Nor does it open the pipe, which would let a writer that waits for a reader go on.
    const auto writer = host.start({"sh", "-c", "echo > " + pipe});
    for (const QString& named : {pipe, host.home() + "/link"})
        EXPECT_THAT(host.runAsRoot({"corvane-install-update", named, named}).text(), HasText("is not a file that can"));
    EXPECT_TRUE(writer->isRunning());
    const UniqueFd reader(::open(qPrintable(pipe), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    EXPECT_THAT(writer->wait(10s), Succeeded());
    EXPECT_FALSE(QFile::exists(installed));

    EXPECT_EQ(install(genuine, maker), Outcome::success());
    EXPECT_EQ(readFile(installed), "2.0");
    // An old package keeps its signature.
    for (const QByteArray& older : {QByteArray("1.5"), QByteArray("2.0")})
        EXPECT_THAT(install(package(older), maker).text, HasText("is not newer than the installed 2.0"));
    // Whatever environment the installer is started with, the package tools take none of it from the caller.
    const QString owned = host.home() + "/owned";
    writeFile(host.home() + "/apt.conf", "DPkg::Pre-Invoke {\"touch " + owned.toUtf8() + "\";};\n");
    callersEnvironment = {"env", "APT_CONFIG=" + host.home() + "/apt.conf"};
    EXPECT_EQ(install(package("2.1"), maker), Outcome::success());
    EXPECT_EQ(readFile(installed), "2.1");
    EXPECT_FALSE(QFile::exists(owned));
}

}

}
