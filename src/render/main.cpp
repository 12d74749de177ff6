// `corvane-render --memory-bound BYTES --threads COUNT`: renders documents for the print engine, one at a time, until
// the engine closes its end of descriptor 3, over which each request and each reply goes as a frame (see
// label/IsolatedRenderer). A document that brings this process down, or keeps it busy for ever, ends only this
// process.

#include "core/Files.h"
#include "core/Text.h"
#include "label/LabelRenderer.h"
#include "label/RenderExchange.h"
#include "render/MemoryWatch.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <malloc.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace corvane;

namespace {

constexpr int channel = 3;
constexpr int usageError = 2;
constexpr int manyPages = 20;

std::optional<qint64> option(char** argv, int index, const char* name) {
    if (qstrcmp(argv[index], name) != 0)
        return std::nullopt;
    return parseInteger(QString::fromUtf8(argv[index + 1]));
}

/// None at the end of the channel.
std::optional<QByteArray> readExactly(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype received = 0; received < size;) {
        const ssize_t count = ::read(channel, bytes.data() + received, static_cast<size_t>(size - received));
        if (count == 0 || (count < 0 && errno != EINTR))
            return std::nullopt;
        received += std::max<ssize_t>(count, 0);
    }
    return bytes;
}

std::optional<RenderExchange::Request> nextRequest() {
    const auto header = readExactly(RenderExchange::frameHeaderSize);
    const auto length = header ? RenderExchange::frameLength(*header) : std::nullopt;
    const auto message = length ? readExactly(*length) : std::nullopt;
    return message ? RenderExchange::decodeRequest(*message) : std::nullopt;
}

}

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    // Only the engine ends a document that renders for ever, so an engine that goes takes this process with it. (One
    // that went before this line closed the channel, and this process ends at its first read.)
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const auto memoryBound = argc == 5 ? option(argv, 1, "--memory-bound") : std::nullopt;
    const auto threads = argc == 5 ? option(argv, 3, "--threads") : std::nullopt;
    if (!memoryBound || !threads || *memoryBound <= 0 || *threads <= 0) {
        std::fputs("Usage: corvane-render --memory-bound BYTES --threads COUNT\n", stderr);
        return usageError;
    }
    MemoryWatch::start(*memoryBound);

    LabelRenderer renderer(static_cast<int>(*threads));
    while (const auto request = nextRequest()) {
        MemoryWatch::beginWork();
        const RenderResult result = renderer.render(request->document, request->settings);
        MemoryWatch::endWork();
        if (!Files::writeAll(channel, RenderExchange::framed(RenderExchange::encodeReply(result))))
            break;
        // What a long job held goes back to the system while this process waits for the next. After a short one the
        // next would only have to fault the same pages in again.
        if (result.pageCount >= manyPages)
            ::malloc_trim(0);
    }
    // The pages' threads and the libraries' caches need no tidying in a process that ends now.
    ::_exit(EXIT_SUCCESS);
}
