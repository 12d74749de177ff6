// `corvane-render --memory-bound BYTES --threads COUNT`: renders documents for the print engine, one at a time, until
// the engine closes its end of descriptor 3, over which each request and each reply goes as a frame (see
// label/IsolatedRenderer). A document that brings this process down, or keeps it busy for ever, ends only this
// process.

#include "core/Files.h"
#include "core/Text.h"
#include "label/LabelRenderer.h"
#include "label/RenderExchange.h"
#include "label/SharedDocument.h"
#include "render/MemoryWatch.h"
#include "render/Warmup.h"

#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace corvane;

namespace {

constexpr int channel = 3;
constexpr int usageError = 2;
/// How long a renderer that a job left larger waits for the next before it starts afresh. Long enough that the jobs
/// of a busy printer find it warm.
constexpr int restMilliseconds = 2000;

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

std::optional<QByteArray> readFrame() {
    const auto header = readExactly(RenderExchange::frameHeaderSize);
    const auto length = header ? RenderExchange::frameLength(*header) : std::nullopt;
    return length ? readExactly(*length) : std::nullopt;
}

struct Request {
    RenderSettings settings;
    UniqueFd document; // SharedDocument memory
    qint64 size = 0;
};

/// The settings' frame, then the document's header with the document's memory beside it.
std::optional<Request> nextRequest() {
    const auto message = readFrame();
    auto settings = message ? RenderExchange::decodeSettings(*message) : std::nullopt;
    QByteArray header;
    auto document =
        settings ? SharedDocument::receiveWith(channel, header, RenderExchange::frameHeaderSize) : std::nullopt;
    const auto size = document ? RenderExchange::frameLength(header) : std::nullopt;
    if (!size)
        return std::nullopt;
    return Request{*std::move(settings), *std::move(document), *size};
}

/// Whether the channel has something to read, or has closed, within that time.
bool isReadableWithin(int milliseconds) {
    pollfd ready{.fd = channel, .events = POLLIN, .revents = 0};
    int count = 0;
    do
        count = ::poll(&ready, 1, milliseconds);
    while (count < 0 && errno == EINTR);
    return count != 0;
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
    Warmup::run(renderer);
    const qint64 freshBytes = MemoryWatch::privateBytes();
    for (;;) {
        // A job leaves its heap, its threads' stacks and the libraries' caches behind, and trimming the heap gives back
        // only a part; a process that holds a tenth more than it started with and then waits for a while runs itself
        // again in place. The engine sees the same process on the same channel, in which a document that comes
        // meanwhile waits for it.
        if (MemoryWatch::privateBytes() > freshBytes * 11 / 10 && !isReadableWithin(restMilliseconds)) {
            // By its own name, which the process then keeps. Returns only when it fails (the program was replaced,
            // say), and this process goes on as it is.
            const QByteArray program = QFileInfo("/proc/self/exe").canonicalFilePath().toLocal8Bit();
            ::execv(program.constData(), argv);
        }
        const auto request = nextRequest();
        if (!request)
            break;
        // Before the result, which may share its bytes, and so outlives it.
        const SharedDocument::Mapping document(request->document, request->size);
        MemoryWatch::beginWork();
        const RenderResult result =
            document.isValid() ? renderer.render(document.bytes(), request->settings)
                               : RenderResult{.reason = "The renderer could not read the document from the engine."};
        MemoryWatch::endWork();
        if (!Files::writeAll(channel, RenderExchange::replyFrame(result)))
            break;
    }
    // The pages' threads and the libraries' caches need no tidying in a process that ends now.
    ::_exit(EXIT_SUCCESS);
}
