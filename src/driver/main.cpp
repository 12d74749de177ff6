// The `velmora` CUPS filter; see filter(7). What it writes to standard error is read by the scheduler.

#include "core/Files.h"
#include "core/Text.h"
#include "core/UniqueFd.h"
#include "driver/RasterFilter.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>

using namespace corvane;

namespace {

int fail(const QString& reason) {
    std::fprintf(stderr, "ERROR: %s\n", qUtf8Printable(reason));
    return EXIT_FAILURE;
}

/// Cancelling a job ends its filters with SIGTERM. Half a bitmap would swallow the start of the next job, so the
/// signal waits until the label is out.
bool writeWhole(const QByteArray& label) {
    sigset_t termination;
    sigemptyset(&termination);
    sigaddset(&termination, SIGTERM);
    sigprocmask(SIG_BLOCK, &termination, nullptr);
    const bool isWritten = Files::writeAll(STDOUT_FILENO, label);
    sigprocmask(SIG_UNBLOCK, &termination, nullptr);
    return isWritten;
}

}

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7)
        return fail("Usage: velmora job user title copies options [file]");
    std::signal(SIGPIPE, SIG_IGN);

    // Only the first filter of a chain is given the file, and it is the one that makes the copies.
    const bool isFirstFilter = argc == 7;
    const UniqueFd file(isFirstFilter ? ::open(argv[6], O_RDONLY | O_CLOEXEC) : -1);
    if (isFirstFilter && !file)
        return fail("The print file cannot be opened.");
    const qint64 wanted = isFirstFilter ? parseInteger(argv[4]).value_or(1) : 1;
    const int copies = static_cast<int>(std::clamp<qint64>(wanted, 1, LabelRenderer::maxCopies));

    const RenderResult result = RasterFilter::convert(isFirstFilter ? file.get() : STDIN_FILENO, copies);
    if (result.status != RenderResult::Status::rendered)
        return fail(result.reason);
    for (int page = 0; page < result.pageCount; ++page) {
        if (!writeWhole(result.job.piece(page)))
            return fail("The label could not be sent to the printer.");
        std::fprintf(stderr, "PAGE: %d %d\n", page + 1, copies);
    }
    return EXIT_SUCCESS;
}
