#include "core/Compose.h"
#include "core/Files.h"
#include "core/Text.h"
#include "platform/PackageInstallation.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

namespace corvane {

namespace {

// Any program of the user can replace the downloaded file while the prompt is open. So root copies it to where only
// root can write, and checks the copy against a digest that came as an argument. The script itself never changes.
constexpr char script[] = R"sh(# Installs an update of Corvane.
set -eu
file=$1 size=$2 digest=$3 version=$4
refuse() { echo "$1" >&2; exit 1; }
folder=$(mktemp -d /var/tmp/corvane-update.XXXXXX)
trap 'rm -rf "$folder"' EXIT
copy=$folder/corvane.deb
head -c "$size" -- "$file" >"$copy"
echo "$digest  $copy" | sha256sum --check --status || refuse "The package changed after it was verified."
dpkg --compare-versions "$(dpkg-deb --field "$copy" Version)" ge "$version" ||
    refuse "The package is older than the version that was offered."
chmod a+rX "$folder" "$copy"
DEBIAN_FRONTEND=noninteractive apt-get install --yes --quiet --no-remove \
    -o DPkg::Lock::Timeout=120 -o DPkg::Options::=--force-confold "$copy"
)sh";

// The prompt's own statuses.
constexpr int dismissed = 126;
constexpr int notAuthorized = 127;

QString failureOf(const ProcessResult& result, const QString& promptName) {
    if (result.end == ProcessResult::End::failedToStart)
        return compose("{} could not be started: {}", promptName, result.startError);
    if (result.end == ProcessResult::End::timedOut)
        return "The installation did not finish in time.";
    if (result.exitCode == dismissed || result.exitCode == notAuthorized)
        return "An administrator's permission was not given.";
    const QStringList lines = nonEmptyLines(result.text());
    return lines.isEmpty() ? compose("The installation ended with status {}.", result.exitCode) : lines.last();
}

}

Outcome installPackage(AdministratorPrompt& administrator, const QByteArray& package, const QString& version) {
    const QTemporaryDir folder;
    const QString file = folder.filePath("corvane.deb");
    if (!folder.isValid() || !Files::writeAtomically(file, package))
        return Outcome::failure("The update could not be saved.");

    const QString digest = QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex());
    const ProcessResult result = administrator.run(
        "/bin/sh", {"-c", script, "corvane-update", file, QString::number(package.size()), digest, version});
    return result.succeeded() ? Outcome::success() : Outcome::failure(failureOf(result, administrator.toolName()));
}

}
