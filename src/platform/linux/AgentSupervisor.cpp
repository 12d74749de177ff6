#include "platform/linux/AgentSupervisor.h"

#include "core/Clock.h"
#include "core/Json.h"
#include "core/UniqueFd.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>

namespace corvane::AgentSupervisor {

namespace {

// An agent that keeps failing at its start is tried less and less often.
constexpr Duration shortestPause = 500ms;
constexpr Duration longestPause = 10s;

QByteArray lockPath(const QString& definitionPath) {
    return QFile::encodeName(definitionPath + ".lock");
}

QString statePath(const QString& definitionPath) {
    return definitionPath + ".state";
}

/// A record lock, because the kernel tells who holds one and a child does not inherit it.
struct flock wholeFile() {
    return {.l_type = F_WRLCK, .l_whence = SEEK_SET};
}

void writeState(const QString& definitionPath, const State& state) {
    QJsonObject object;
    if (state.pid)
        object["pid"] = *state.pid;
    if (state.lastExit)
        object["lastExit"] = *state.lastExit;
    std::ignore = Json::writeFile(statePath(definitionPath), object);
}

/// Blocks the signals that matter, to take them one at a time.
class Signals {
public:
    Signals() {
        sigemptyset(&m_set);
        for (const int number : {SIGCHLD, SIGTERM, SIGINT, SIGHUP})
            sigaddset(&m_set, number);
        std::signal(SIGCHLD, SIG_DFL);
        sigprocmask(SIG_SETMASK, &m_set, nullptr);
    }

    /// Waits for one, at most `timeout`.
    void wait(Duration timeout) {
        const timespec limit{.tv_sec = wholeSeconds(timeout), .tv_nsec = (timeout % 1s).count()};
        const int number = sigtimedwait(&m_set, nullptr, &limit);
        m_isToldToEnd = m_isToldToEnd || (number > 0 && number != SIGCHLD);
    }

    [[nodiscard]] bool isToldToEnd() const { return m_isToldToEnd; }

private:
    sigset_t m_set{};
    bool m_isToldToEnd = false;
};

pid_t startAgent(const AgentDefinition& definition) {
    const pid_t supervisor = ::getpid();
    const pid_t child = ::fork();
    if (child != 0)
        return child;

    // An agent that outlived a killed supervisor would keep its port from the next one's.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    sigset_t none{};
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const QByteArray program = QFile::encodeName(definition.program);
    if (::getppid() == supervisor)
        ::execl(program.constData(), program.constData(), definition.argument.toUtf8().constData(), nullptr);
    ::_exit(127);
}

/// The agent's exit status, as a shell would give it. Ends the agent when the supervisor is told to end.
int awaitEnd(pid_t agent, Signals& events, const Clock& clock) {
    std::optional<Deadline> grace;
    int status = 0;
    while (::waitpid(agent, &status, WNOHANG) == 0) {
        if (events.isToldToEnd() && !grace) {
            ::kill(agent, SIGTERM);
            grace.emplace(clock, BackgroundAgents::terminationGrace);
        }
        if (grace && grace->hasPassed())
            ::kill(agent, SIGKILL);
        events.wait(grace ? Duration(100ms) : 1h);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

void supervise(const QString& definitionPath, const AgentDefinition& definition, Signals& events) {
    const SystemClock clock;
    State state;
    Duration pause = shortestPause;
    while (!events.isToldToEnd()) {
        const Deadline settled(clock, longestPause);
        if (const pid_t agent = startAgent(definition); agent > 0) {
            writeState(definitionPath, {.pid = agent, .lastExit = state.lastExit});
            state.lastExit = awaitEnd(agent, events, clock);
            writeState(definitionPath, state);
        }

        if (settled.hasPassed())
            pause = shortestPause;
        for (const Deadline restart(clock, pause); !restart.hasPassed() && !events.isToldToEnd();)
            events.wait(restart.remaining());
        pause = std::min(pause * 2, longestPause);
    }
}

}

QByteArray encode(const AgentDefinition& definition) {
    return Json::serialize(QJsonObject{{"label", definition.label},
                                       {"program", definition.program},
                                       {"argument", definition.argument},
                                       {"buildVariable", definition.buildVariable},
                                       {"build", definition.build}},
                           Json::Layout::pretty);
}

std::optional<AgentDefinition> readDefinition(const QString& definitionPath) {
    JsonReader reader(Json::readFile(definitionPath));
    return reader.result(AgentDefinition{.label = reader.required<QString>("label"),
                                         .program = reader.required<QString>("program"),
                                         .argument = reader.required<QString>("argument"),
                                         .buildVariable = reader.required<QString>("buildVariable"),
                                         .build = reader.required<QString>("build")});
}

std::optional<pid_t> supervisorOf(const QString& definitionPath) {
    const UniqueFd file(::open(lockPath(definitionPath), O_RDONLY | O_CLOEXEC));
    struct flock lock = wholeFile();
    // The id is zero for a holder in another PID namespace, and kill(0) would hit our own process group.
    if (!file || ::fcntl(file.get(), F_GETLK, &lock) != 0 || lock.l_type == F_UNLCK || lock.l_pid <= 0)
        return std::nullopt;
    return lock.l_pid;
}

State readState(const QString& definitionPath) {
    JsonReader reader(Json::readFile(statePath(definitionPath)));
    return {.pid = reader.optional<int>("pid"), .lastExit = reader.optional<int>("lastExit")};
}

namespace {

/// Leaves the process that started us: the first process waits only until the supervisor knows whether it is the one,
/// and ends with that status, so a caller can start it as any other tool, with a time-out. Returns in the supervisor,
/// with the end through which it tells.
std::optional<UniqueFd> detach() {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        ::_exit(EXIT_FAILURE);
    UniqueFd reading(ready[0]), telling(ready[1]);
    const pid_t supervisor = ::fork();
    if (supervisor < 0)
        ::_exit(EXIT_FAILURE);
    if (supervisor > 0) {
        telling = {};
        char status = EXIT_FAILURE;
        while (::read(reading.get(), &status, 1) < 0 && errno == EINTR) {
        }
        ::_exit(status); // An end without a word is the failure that `status` starts as.
    }
    reading = {};
    ::setsid(); // Out of the application's session and process group, which a terminal's hang-up ends.
    if (::chdir("/") != 0)
        return std::nullopt;
    const UniqueFd nothing(::open("/dev/null", O_RDWR | O_CLOEXEC));
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        ::dup2(nothing.get(), stream); // The caller's output pipe would stay open for as long as we live.
    return telling;
}

void tell(UniqueFd& caller, int status) {
    const char byte = static_cast<char>(status);
    std::ignore = ::write(caller.get(), &byte, 1);
    caller = {};
}

}

int run(const QString& definitionPath) {
    // Whatever the application left open would stay open, and locked, for as long as the agent lives.
    ::closefrom(STDERR_FILENO + 1);
    std::optional<UniqueFd> caller = detach();
    if (!caller)
        return EXIT_FAILURE;
    Signals events;

    const auto definition = readDefinition(definitionPath);
    if (!definition) {
        tell(*caller, EXIT_FAILURE);
        return EXIT_FAILURE;
    }
    const UniqueFd file(::open(lockPath(definitionPath), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    if (!file) {
        tell(*caller, EXIT_FAILURE);
        return EXIT_FAILURE;
    }
    if (struct flock lock = wholeFile(); ::fcntl(file.get(), F_SETLK, &lock) != 0) {
        tell(*caller, EXIT_SUCCESS); // Another one supervises it already.
        return EXIT_SUCCESS;
    }
    tell(*caller, EXIT_SUCCESS);

    qputenv(definition->buildVariable.toUtf8(), definition->build.toUtf8());
    supervise(definitionPath, *definition, events);
    return EXIT_SUCCESS;
}

}
