// `corvane-install-update PACKAGE SIGNATURE`: installs an update of Corvane as root. The administrator's prompt runs
// it for the user's process, which it trusts no further than the two file names: the key is its own.
// Exits 0 once the package is installed, 1 when it refused the package or its installation failed, and 2 when it was
// called wrongly; the last line on standard error then says why, for the user.

#include "updater/UpdateInstallation.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

using namespace corvane;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("Usage: corvane-install-update PACKAGE SIGNATURE\n", stderr);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    // Nothing of the caller's environment reaches the package tools and the package's own scripts, which run as
    // root: the prompt already drops most of it, and whoever runs this otherwise may not.
    ::clearenv();
    ::setenv("PATH", "/usr/sbin:/usr/bin:/sbin:/bin", 1);
    ::setenv("HOME", "/root", 1);
    ::umask(022); // The files that the package installs get the modes it gives them, whatever the caller's umask.
    SystemProcessRunner tools;
    const Outcome outcome =
        UpdateInstallation::install({QFile::decodeName(argv[1]), QFile::decodeName(argv[2])}, tools);
    if (!outcome.ok) {
        // The last line is what the user is shown.
        std::fprintf(stderr, "%s\n", outcome.text.toUtf8().constData());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
