#include "label/IsolatedRenderer.h"

#include "core/Compose.h"
#include "core/ProcessRunner.h"
#include "core/UniqueFd.h"
#include "label/RenderExchange.h"
#include "label/RenderWatch.h"
#include "label/SharedDocument.h"
#include "platform/SealedMemory.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <thread>

#include <poll.h>
#include <sys/socket.h>

namespace corvane {

namespace {

using Clock = std::chrono::steady_clock;

/// A process older than this is replaced before its next job, so that its own time-out never ends a job.
constexpr Duration childLifetime = 1h;
constexpr int pollMilliseconds = 100;
/// How long a process may wait beside the one last at work before it ends: the jobs of a busy printer come closer.
constexpr Duration surplusAfter = 2s;

RenderResult refused(QString reason) {
    return {.status = RenderResult::Status::refused, .reason = std::move(reason)};
}

/// A renderer that cannot be started is most often one that is not installed where it is looked for: the path says.
QString whyItStopped(const ProcessResult& ended, const QString& program) {
    switch (ended.end) {
    case ProcessResult::End::failedToStart:
        return compose("The renderer {} could not be started: {}", program, ended.startError);
    case ProcessResult::End::signalled:
        return compose("The renderer stopped with signal {} while preparing the document for printing.",
                       ended.exitCode);
    default:
        return compose("The renderer stopped while preparing the document for printing (status {}).", ended.exitCode);
    }
}

}

/// One run of `corvane-render`, on a thread of its own, that renders one document after another.
class IsolatedRenderer::Child {
public:
    Child(const QString& program, const RenderBudget& budget, int parallelism) : m_startedAt(Clock::now()) {
        int ends[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            m_ended = ProcessResult{.end = ProcessResult::End::failedToStart,
                                    .exitCode = -1,
                                    .startError = QString::fromLocal8Bit(std::strerror(errno))};
            return;
        }
        m_socket = UniqueFd(ends[0]);
        auto theirs = std::make_shared<UniqueFd>(ends[1]);
        const ProcessRequest request{
            .program = program,
            .arguments = {"--memory-bound", QString::number(budget.memoryBytes), "--threads",
                          QString::number(parallelism)},
            .timeout = childLifetime + budget.clockTime,
            .discardsErrorOutput = true,
            .keepsOutput = false, // It lives for an hour, and a document may make it say anything.
            .channel = theirs->get(),
            .isCorvanes = true,
            .stop = m_stop.get_token(),
            // Once the child has its end, ours must be the only other, so that its end is seen.
            .onStart =
                [this, theirs](qint64 pid) {
                    theirs->reset();
                    m_pid = pid;
                },
        };
        m_thread = std::thread([this, request] {
            ProcessResult ended = SystemProcessRunner().run(request);
            const std::scoped_lock lock(m_mutex);
            m_ended = std::move(ended);
            m_hasEnded.notify_all();
        });
    }

    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    ~Child() {
        stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    [[nodiscard]] bool isFresh() const {
        {
            const std::scoped_lock lock(m_mutex);
            if (m_ended || Clock::now() - m_startedAt >= childLifetime)
                return false;
        }
        // A process that waits for work says nothing. Its socket is readable or hung up once it has ended, by a
        // signal from outside for instance, before its end is seen here: a job given to it would fail for nothing.
        pollfd ready{.fd = m_socket.get(), .events = POLLIN, .revents = 0};
        return m_socket && ::poll(&ready, 1, 0) == 0;
    }

    void stop() { m_stop.request_stop(); }

    /// 0 until the process has started.
    [[nodiscard]] const std::atomic<qint64>& pid() const { return m_pid; }

    /// Since it was started or last given back.
    [[nodiscard]] Clock::time_point idleSince() const { return m_idleSince; }
    void markIdle() { m_idleSince = Clock::now(); }

    /// The reply to one request, or none when the child has ended or the rendering has passed a bound of `watch`.
    /// The document goes as `SharedDocument` memory of `size` bytes beside its frame's header.
    [[nodiscard]] std::optional<QByteArray> exchange(const UniqueFd& document, qint64 size,
                                                     const RenderSettings& settings, RenderWatch& watch) {
        if (!m_socket || !send(RenderExchange::settingsFrame(settings), watch) || !waitFor(POLLOUT, watch) ||
            !SharedDocument::sendWith(m_socket.get(), RenderExchange::frameHeader(size), document.get()))
            return std::nullopt;
        const auto header = receive(RenderExchange::frameHeaderSize, watch);
        const auto length = header ? RenderExchange::frameLength(*header) : std::nullopt;
        return length ? receive(*length, watch) : std::nullopt;
    }

    /// How the child ended, once it has. One still running after `grace` is ended by us: a child that is dying by
    /// itself is given that long, so that what ended it is what the job is told.
    [[nodiscard]] ProcessResult end(std::chrono::milliseconds grace = {}) {
        std::unique_lock lock(m_mutex);
        if (!m_hasEnded.wait_for(lock, grace, [this] { return m_ended.has_value(); }))
            stop();
        m_hasEnded.wait(lock, [this] { return m_ended.has_value(); });
        return *m_ended;
    }

private:
    /// Waits until the socket is ready for `events`, the rendering passes a bound or the child is stopped.
    [[nodiscard]] bool waitFor(short events, RenderWatch& watch) const {
        while (!watch.passed() && !m_stop.stop_requested()) {
            pollfd ready{.fd = m_socket.get(), .events = events, .revents = 0};
            const int count = ::poll(&ready, 1, pollMilliseconds);
            if (count < 0 && errno != EINTR)
                return false;
            if (count > 0)
                return true; // Ready, or ended: what comes next tells which.
        }
        return false;
    }

    [[nodiscard]] bool send(const QByteArray& bytes, RenderWatch& watch) const {
        for (qsizetype sent = 0; sent < bytes.size();) {
            if (!waitFor(POLLOUT, watch))
                return false;
            const ssize_t count = ::send(m_socket.get(), bytes.constData() + sent,
                                         static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (count < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            sent += std::max<ssize_t>(count, 0);
        }
        return true;
    }

    [[nodiscard]] std::optional<QByteArray> receive(qint64 size, RenderWatch& watch) const {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype received = 0; received < size;) {
            if (!waitFor(POLLIN, watch))
                return std::nullopt;
            const ssize_t count =
                ::recv(m_socket.get(), bytes.data() + received, static_cast<size_t>(size - received), MSG_DONTWAIT);
            if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR))
                return std::nullopt;
            received += std::max<ssize_t>(count, 0);
        }
        return bytes;
    }

    const Clock::time_point m_startedAt;
    Clock::time_point m_idleSince = m_startedAt;
    UniqueFd m_socket;
    std::stop_source m_stop;
    mutable std::mutex m_mutex;
    std::condition_variable m_hasEnded;
    std::optional<ProcessResult> m_ended;
    std::atomic<qint64> m_pid = 0;
    std::thread m_thread; // Last: it uses all of the above.
};

IsolatedRenderer::IsolatedRenderer(RenderBudget budget, int parallelism, QString program)
    : m_budget(budget), m_parallelism(parallelism), m_program(std::move(program)), m_turns(parallelism) {
    const std::scoped_lock lock(m_idleMutex);
    m_idle.push_back(startChild());
    m_tidying = std::jthread([this](const std::stop_token& stop) {
        std::mutex mutex;
        std::condition_variable_any wake;
        for (std::unique_lock lock(mutex); !stop.stop_requested();) {
            if (!wake.wait_for(lock, stop, surplusAfter / 2, [] { return false; }) && !stop.stop_requested())
                endSurplus();
        }
    });
}

IsolatedRenderer::~IsolatedRenderer() = default;

RenderResult IsolatedRenderer::render(const QByteArray& document, const RenderSettings& settings,
                                      const std::stop_token& stop) {
    if (auto job = LabelRenderer::asIs(document, settings))
        return *std::move(job);
    const auto turn = m_turns.take(stop);
    if (!turn)
        return {.status = RenderResult::Status::cancelled};

    const UniqueFd shared = SealedMemory::copyOf(document);
    if (!shared)
        return refused("There is not enough memory to prepare the document for printing.");
    std::unique_ptr<Child> child = takeChild();
    RenderWatch watch(child->pid(), m_budget);
    std::optional<QByteArray> reply;
    {
        const std::stop_callback onStop(stop, [&] { child->stop(); });
        reply = child->exchange(shared, document.size(), settings, watch);
    }
    if (reply) {
        auto result = RenderExchange::decodeReply(*reply);
        if (result) {
            giveBack(std::move(child));
            return *std::move(result);
        }
        // The document may have taken the renderer over: it is given no other.
        child->stop();
        return refused("The renderer gave an answer that cannot be read.");
    }

    const std::optional<RenderWatch::Bound> overrun = watch.passed();
    // A child that closed its end without being asked to has ended, or is about to.
    const bool isEnding = !overrun && !stop.stop_requested();
    const ProcessResult ended = child->end(isEnding ? std::chrono::milliseconds(2000) : std::chrono::milliseconds(0));
    if (stop.stop_requested())
        return {.status = RenderResult::Status::cancelled};
    if (ended.end == ProcessResult::End::exited && ended.exitCode == RenderBudget::memoryExitCode)
        return refused(m_budget.memoryExceeded());
    if (overrun)
        return refused(*overrun == RenderWatch::Bound::processorTime ? m_budget.timeExceeded()
                                                                     : m_budget.clockTimeExceeded());
    return refused(whyItStopped(ended, m_program));
}

QString IsolatedRenderer::program() {
    const QString folder = QFileInfo("/proc/self/exe").canonicalPath();
    const QString beside = folder + "/corvane-render";
    // Clean, as the path is shown when the program cannot be started, and is looked up by it in the manual.
    return QFileInfo::exists(beside) ? beside : QDir::cleanPath(folder + "/../lib/corvane/corvane-render");
}

std::unique_ptr<IsolatedRenderer::Child> IsolatedRenderer::takeChild() {
    std::unique_ptr<Child> child;
    std::vector<std::unique_ptr<Child>>
        stale; // Ended while they waited, or waited too long; they end outside the lock.
    {
        const std::scoped_lock lock(m_idleMutex);
        while (!m_idle.empty() && !child) {
            child = std::move(m_idle.back());
            m_idle.pop_back();
            if (!child->isFresh())
                stale.push_back(std::move(child));
        }
        // So that the next job finds one waiting too.
        if (m_idle.empty())
            m_idle.push_back(startChild());
    }
    return child ? std::move(child) : startChild();
}

void IsolatedRenderer::giveBack(std::unique_ptr<Child> child) {
    child->markIdle();
    std::unique_lock lock(m_idleMutex);
    // As many wait as may render at once. A surplus one ends outside the lock.
    if (static_cast<int>(m_idle.size()) < m_parallelism)
        m_idle.push_back(std::move(child));
    lock.unlock();
}

void IsolatedRenderer::endSurplus() {
    std::vector<std::unique_ptr<Child>> surplus; // They end outside the lock.
    const std::scoped_lock lock(m_idleMutex);
    const Clock::time_point waitedSince = Clock::now() - surplusAfter;
    for (auto child = m_idle.begin(); m_idle.size() > 1 && child != m_idle.end() - 1;) {
        if ((*child)->idleSince() > waitedSince) {
            ++child;
            continue;
        }
        surplus.push_back(std::move(*child));
        child = m_idle.erase(child);
    }
}

std::unique_ptr<IsolatedRenderer::Child> IsolatedRenderer::startChild() const {
    return std::make_unique<Child>(m_program, m_budget, m_parallelism);
}

}
