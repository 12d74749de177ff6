#include "updater/UpdateInstallation.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Text.h"
#include "core/UniqueFd.h"
#include "services/UpdateSignature.h"

#include <QFile>

#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {

constexpr qint64 maxSignatureBytes = 1024;
constexpr Duration aQuickTool = 60s;
constexpr Duration anInstallation = 15min; // Dependencies may have to be fetched.

struct FileContent {
    std::optional<QByteArray> bytes;
    QString failure;
};

/// Opens what `path` names, not following a last link, for reading only if it is a regular file. What root opens
/// can act: opening a device may rewind a tape or arm a watchdog, and opening a pipe lets its writer go on. So the
/// name is looked up without opening, and only a regular file is then opened, through that same lookup.
UniqueFd openRegularFile(const QString& path, struct stat& status) {
    const UniqueFd found(::open(QFile::encodeName(path), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!found || ::fstat(found.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return UniqueFd(::open(compose("/proc/self/fd/{}", found.get()).toLatin1(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
}

/// The caller names the file, so it may name a pipe, a device or a link to one of root's files: only a regular file
/// of its own is read, through one descriptor, and no further than `maxBytes`.
FileContent readOnce(const QString& path, qint64 maxBytes) {
    struct stat status {};
    const UniqueFd file = openRegularFile(path, status);
    if (!file)
        return {.failure = compose("{} is not a file that can be read.", path)};
    if (status.st_size > maxBytes)
        return {.failure = compose("{} is larger than {} bytes.", path, maxBytes)};

    QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {.failure = compose("{} could not be read.", path)};
        filled += got;
    }
    char more = 0;
    if (::read(file.get(), &more, 1) != 0)
        return {.failure = compose("{} changed while it was read.", path)};
    return {.bytes = std::move(bytes)};
}

/// A folder of root's, which nobody else can enter, holding the bytes that were verified.
class RootCopy {
public:
    explicit RootCopy(const QByteArray& content) {
        QByteArray pattern = "/var/tmp/corvane-update.XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return;
        m_folder = QFile::decodeName(pattern);
        const QString file = m_folder + "/corvane.deb";
        // Root's alone, whatever the umask: nobody can change the bytes between their check and their installation.
        // The package tools then read the file as root, not as a user of their own.
        const UniqueFd copy(
            ::open(QFile::encodeName(file), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (copy && ::chmod(QFile::encodeName(m_folder), 0700) == 0 && Files::writeAll(copy.get(), content) &&
            ::fsync(copy.get()) == 0)
            m_file = file;
    }
    RootCopy(const RootCopy&) = delete;
    RootCopy& operator=(const RootCopy&) = delete;
    ~RootCopy() {
        if (!m_folder.isEmpty()) {
            ::unlink(QFile::encodeName(m_folder + "/corvane.deb"));
            ::rmdir(QFile::encodeName(m_folder));
        }
    }

    [[nodiscard]] const QString& file() const { return m_file; }

private:
    QString m_folder;
    QString m_file;
};

ProcessResult run(ProcessRunner& tools, const QString& program, const QStringList& arguments,
                  Duration timeout = aQuickTool) {
    return tools.run({.program = program, .arguments = arguments, .timeout = timeout, .discardsErrorOutput = true});
}

/// The package's name and version, by its own control file.
std::optional<QStringList> describe(ProcessRunner& tools, const QString& package) {
    const ProcessResult result =
        run(tools, "/usr/bin/dpkg-deb", {"--showformat=${Package}\\n${Version}\\n", "--show", package});
    const QStringList fields = result.text().split(u'\n');
    if (!result.succeeded() || fields.size() < 2)
        return std::nullopt;
    return fields.first(2);
}

std::optional<QString> installedVersion(ProcessRunner& tools) {
    const ProcessResult result =
        run(tools, "/usr/bin/dpkg-query", {"--showformat=${Version}", "--show", UpdateInstallation::packageName});
    const QString version = result.text().trimmed();
    return result.succeeded() && !version.isEmpty() ? std::optional(version) : std::nullopt;
}

Outcome installFile(const QString& file, ProcessRunner& tools) {
    const ProcessResult result = tools.run(
        {.program = "/usr/bin/env",
         .arguments = {"DEBIAN_FRONTEND=noninteractive", "/usr/bin/apt-get", "install", "--yes", "--quiet",
                       "--no-remove", "-o", "DPkg::Lock::Timeout=120", "-o", "DPkg::Options::=--force-confold", file},
         .timeout = anInstallation});
    if (result.succeeded())
        return Outcome::success();
    const QStringList lines = nonEmptyLines(result.text());
    return Outcome::failure(lines.isEmpty() ? compose("The installation ended with status {}.", result.exitCode)
                                            : lines.last());
}

}

Outcome UpdateInstallation::install(const Request& request, ProcessRunner& tools, const QString& configurationFile) {
    const auto key = UpdateSignature::decodeKey(Configuration::load({configurationFile}).updatePublicKey);
    if (!key)
        return Outcome::failure(compose("No key for verifying updates is configured in {}.", configurationFile));

    const FileContent signature = readOnce(request.signature, maxSignatureBytes);
    const FileContent package = readOnce(request.package, UpdateSignature::maxPackageBytes);
    if (!signature.bytes || !package.bytes)
        return Outcome::failure(signature.bytes ? package.failure : signature.failure);
    if (!UpdateSignature::isSignedBy(*key, *package.bytes, *signature.bytes))
        return Outcome::failure("The package's signature is not valid, so it was not installed.");

    const RootCopy copy(*package.bytes);
    if (copy.file().isEmpty())
        return Outcome::failure("The package could not be copied for its installation.");
    const auto fields = describe(tools, copy.file());
    if (!fields || fields->at(0) != packageName)
        return Outcome::failure("The package is not one of Corvane.");
    if (const auto installed = installedVersion(tools);
        installed && !run(tools, "/usr/bin/dpkg", {"--compare-versions", fields->at(1), "gt", *installed}).succeeded())
        return Outcome::failure(
            compose("The package's version {} is not newer than the installed {}.", fields->at(1), *installed));
    return installFile(copy.file(), tools);
}

}
