/// What `corvane-install-update` does as root: installs a downloaded package of Corvane only when its signature
/// verifies against the key of the system-wide configuration. It trusts nothing of the user's process that asked for
/// it but the two file names, and reads each file once: what it verifies is what it installs. Blocks; one thread.
#pragma once

#include "core/Configuration.h"
#include "core/Outcome.h"
#include "core/ProcessRunner.h"

namespace corvane::UpdateInstallation {

/// The name by which the package system knows Corvane.
inline constexpr char packageName[] = "corvane";

struct Request {
    QString package;   // A Debian package.
    QString signature; // The package's detached Ed25519 signature, 64 bytes.
};

/// A failure's text is one line for the user. Nothing is installed unless the package is signed, is Corvane and is
/// newer than the version installed: an old package keeps its valid signature for ever.
[[nodiscard]] Outcome install(const Request& request, ProcessRunner& tools,
                              const QString& configurationFile = Configuration::systemFile);

}
