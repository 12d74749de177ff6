/// Installs a new version of the application from a package of this system's kind.
#pragma once

#include "core/Outcome.h"
#include "platform/AdministratorPrompt.h"

namespace corvane {

/// Installs exactly these bytes, which the caller has verified, or nothing. A package that is older than `version`
/// is refused: an old signature stays valid. A failure's text is for the user. Blocks: for workers.
[[nodiscard]] Outcome installPackage(AdministratorPrompt& administrator, const QByteArray& package,
                                     const QString& version);

}
