/*
 * Saves a package and its signature in a temporary folder, has the installer run with an
 * administrator's rights, and turns its result into an outcome with a message for the user.
 */
#include "core/Compose.h"
#include "core/Files.h"
#include "core/Text.h"
#include "platform/PackageInstallation.h"

#include <QTemporaryDir>

namespace corvane {

namespace {

// The prompt's own statuses.
constexpr int dismissed = 126;
constexpr int notAuthorized = 127;

// The order matters: an exit code means something only for a program that started and ended by
// itself. The two permission statuses come before the output, so that the prompt's own words are
// not shown for them.
QString failureOf(const ProcessResult& result, const QString& promptName) {
    if (result.end == ProcessResult::End::failedToStart)
        return compose("{} could not be started: {}", promptName, result.startError);
    if (result.end == ProcessResult::End::timedOut)
        return "The installation did not finish in time.";
    if (result.exitCode == dismissed || result.exitCode == notAuthorized)
        return "An administrator's permission was not given.";
    // The last line that is not empty is taken as the reason.
    const QStringList lines = nonEmptyLines(result.text());
    return lines.isEmpty() ? compose("The installation ended with status {}.", result.exitCode) : lines.last();
}

}

Outcome installPackage(AdministratorPrompt& administrator, const QByteArray& package, const QByteArray& signature) {
    // Any program of the user may change these files while the prompt is open. That is why the installer verifies
    // what it reads, and installs only that.
    const QTemporaryDir folder;
    const QString file = folder.filePath("corvane.deb");
    const QString signatureFile = folder.filePath("corvane.deb.sig");
    if (!folder.isValid() || !Files::writeAtomically(file, package) ||
        !Files::writeAtomically(signatureFile, signature))
        return Outcome::failure("The update could not be saved.");

    // The folder is deleted when this function returns, so the installer has to be done with both
    // files by the end of `run`.
    const ProcessResult result = administrator.run(updateInstallerProgram, {file, signatureFile});
    return result.succeeded() ? Outcome::success() : Outcome::failure(failureOf(result, administrator.toolName()));
}

}
