/// Installs a new version of the application from a package of this system's kind.
#pragma once

#include "core/Outcome.h"
#include "platform/AdministratorPrompt.h"

namespace corvane {

/// The program that installs an update as root, which the package puts there. It verifies the package itself, against
/// the key of the system-wide configuration; the administrator's prompt names it and what it does.
inline constexpr char updateInstallerProgram[] = "/usr/libexec/corvane/corvane-install-update";

/// Has these bytes installed as root, or nothing: the installer refuses a package that its signature does not
/// verify, that is not Corvane's or that is not newer than the one installed. A failure's text is for the user.
/// Blocks: for workers.
[[nodiscard]] Outcome installPackage(AdministratorPrompt& administrator, const QByteArray& package,
                                     const QByteArray& signature);

}
