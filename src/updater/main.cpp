// `corvane-install-update PACKAGE SIGNATURE`: installs an update of Corvane as root. The administrator's prompt runs
// it for the user's process, which it trusts no further than the two file names: the key is its own.

#include "updater/UpdateInstallation.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstdlib>

using namespace corvane;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("Usage: corvane-install-update PACKAGE SIGNATURE\n", stderr);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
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
