/*
 * Turns an uncaught exception into a JSON file under `pending-crashes` and posts such files when
 * `flushPendingCrashesOnLaunch` runs. `install` starts collecting log lines and hooks the
 * terminate handler, which finds the reporter through a global pointer because it takes no
 * argument. `captureAndWrite` builds the payload and writes it without touching the network. A
 * posted file is deleted, one the server refused stays as it is, and the rest are renamed by
 * `quarantine`.
 */
#include "services/CrashReporter.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Json.h"
#include "core/Secrets.h"
#include "core/Text.h"
#include "core/Version.h"
#include "core/Workers.h"
#include "platform/Crashes.h"
#include "platform/HardwareUtils.h"
#include "services/Console.h"
#include "services/SystemCrashReportScanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <cstring>
#include <future>

namespace corvane {

namespace {

constexpr char module[] = "CrashReporter";
constexpr qsizetype maxRecentLogs = 50;
constexpr qsizetype maxFrames = 500;

/// The terminate handler takes no argument.
std::atomic<CrashReporter*> installedReporter = nullptr;

/// The last lines say the most about a crash. The wait is bounded: the dying thread may hold what the log waits for.
void catchUpWithLog() {
    // A future taken from a packaged task does not wait in its destructor, as one from
    // `std::async` would. With the thread detached as well, a flush that never ends costs two
    // seconds and no more.
    std::packaged_task<void()> flush(Logger::flush);
    const std::future<void> flushed = flush.get_future();
    try {
        std::thread(std::move(flush)).detach();
        flushed.wait_for(2s);
    } catch (const std::system_error&) {
        // Running out of threads may be the very crash: report it with the lines at hand.
    }
}

// Turns `a.json` into `a.quarantine.json`. The new name still matches the `*.json` filter of the
// flush, so the check keeps it from growing at each launch.
void quarantine(const QString& path) {
    if (!path.endsWith(".quarantine.json"))
        QFile::rename(path, path.chopped(qstrlen("json")) + "quarantine.json");
}

}

CrashReporter::~CrashReporter() {
    if (installedReporter != this)
        return;
    Crashes::stopReportingSignals();
    // The handler goes back before the pointer is cleared, because `onTerminate` dereferences
    // `installedReporter` without a check.
    std::set_terminate(m_previousHandler);
    installedReporter = nullptr;
}

void CrashReporter::install() {
    if (installedReporter)
        return;
    m_loggerSub = Logger::subscribe([this](const LogLine& line) {
        // Lines may arrive on the log's own thread while a dying thread copies the list.
        const std::scoped_lock lock(m_mutex);
        m_recentLogs.append(line);
        if (m_recentLogs.size() > maxRecentLogs)
            m_recentLogs.removeFirst();
    });
    // Set before the handler is, so that `onTerminate` finds a reporter from its first possible
    // call.
    installedReporter = this;
    m_previousHandler = std::set_terminate(onTerminate);
    Crashes::reportSignals({.folder = SystemCrashReportScanner::userDiagnosticReportsURL(m_runtime.paths),
                            .bundleID = SystemCrashReportScanner::bundleID,
                            .osVersion = m_hardware.osVersion()});
}

void CrashReporter::onTerminate() {
    // The flag is per thread: if the capture itself terminates, the second entry on that thread
    // sees true and aborts instead of capturing again without end.
    static thread_local bool isCapturing = false;
    if (std::exchange(isCapturing, true))
        std::abort();

    // Termination without a current exception writes nothing here and leaves signal reporting on
    // for the abort that follows. The same holds when the write fails.
    CrashReporter& reporter = *installedReporter;
    // With a report written, the abort that follows need not leave a second one.
    if (const auto exception = Crashes::currentException();
        exception && reporter.captureAndWrite("uncaught_exception", *exception))
        Crashes::stopReportingSignals();
    reporter.m_previousHandler();
    std::abort();
}

void CrashReporter::triggerTestCrashIfFlagSet() {
    const QString flag = m_runtime.paths.supportFile("arm-crash.flag");
    if (!QFile::exists(flag))
        return;
    // Removed before the exit, or the next launch would find the flag and end the same way.
    QFile::remove(flag);
    Logger::warn(module, "arm-crash.flag detected — capturing synthetic crash + exiting.");
    m_runtime.clock.sleepFor(200ms);
    captureAndWrite("synthetic_test", {"VelmoraTestCrashException", "Synthetic crash triggered by arm-crash.flag."});
    // `_Exit` runs no destructors or exit handlers and need not flush C streams, so they are
    // flushed by hand.
    std::fflush(nullptr);
    std::_Exit(1);
}

QList<CrashFrame> CrashReporter::parseStack(const QStringList& lines) {
    // `3 Corvane 0x1f main + 12` gives library `Corvane`, address `0x1f` and symbol `main + 12`;
    // only the symbol may contain spaces. `3 Corvane` gives the library alone. A line that does
    // not match still adds a frame, with its fields empty, so the depth of the others is kept.
    const QRegularExpression fields(R"(^[^ ]+ +([^ ]+)(?: +([^ ]+)(?: (.+))?)?$)");
    QList<CrashFrame> frames;
    for (const QString& line : lines.mid(0, maxFrames)) {
        const QRegularExpressionMatch match = fields.match(trimmedBlanks(line));
        const auto field = [&](int n) {
            return match.hasCaptured(n) ? std::optional(match.captured(n)) : std::nullopt;
        };
        frames.append({.symbol = field(3), .address = field(2), .library = field(1)});
    }
    return frames;
}

QString CrashReporter::pendingDir() const {
    return m_runtime.paths.supportFile("pending-crashes");
}

QList<LogLine> CrashReporter::snapshotRecentLogs() {
    // Must come before the lock: the flush runs on another thread, and lines it delivers need the
    // same mutex in the log callback.
    catchUpWithLog();
    const std::scoped_lock lock(m_mutex);
    return m_recentLogs;
}

QMap<QString, QString> CrashReporter::snapshotAppState() const {
    const bool isMainThread = qApp && qApp->thread() == QThread::currentThread();
    return {{"thread", isMainThread ? "main" : "background"},
            {"processUptimeSec", QString::number(wholeSeconds(m_hardware.uptime()))},
            {"physMemoryBytes", QString::number(m_hardware.physicalMemoryBytes())},
            {"activeProcessorCount", QString::number(m_hardware.activeProcessorCount())}};
}

bool CrashReporter::captureAndWrite(const QString& crashType, const ThrownException& exception) {
    const CrashPayload payload{
        .reportUUID = randomUUID(),
        .hwid = m_hardware.getHardwareID(),
        .appVersion = applicationVersion(),
        .osVersion = m_hardware.osVersion(),
        .deviceModel = m_hardware.hardwareModel(),
        .crashType = crashType,
        .exceptionName = exception.name,
        .exceptionReason = exception.reason ? std::optional(Secrets::scrub(*exception.reason)) : std::nullopt,
        .stackTrace = parseStack(exception.callStack),
        .recentLogs = snapshotRecentLogs(),
        .appState = snapshotAppState(),
    };
    // The result tells `onTerminate` whether a report exists and signal reporting can be turned
    // off.
    if (Json::writeFile(compose("{}/{}.json", pendingDir(), payload.reportUUID), payload.toJson()))
        return true;
    printLine(compose("[CrashReporter] capture write failed: {}", std::strerror(errno)), stderr);
    return false;
}

QCoro::Task<> CrashReporter::flushPendingCrashesOnLaunch() {
    if (!m_web.isConfigured(WebService::support))
        co_return;
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const QStringList names = co_await onWorker([folder = pendingDir()] {
        return QDir(folder).entryList({"*.json"}, QDir::Files | QDir::Hidden | QDir::CaseSensitive);
    });
    if (names.isEmpty())
        co_return;
    Logger::info(module, compose("Flushing {} pending crash report(s).", names.size()));
    for (const QString& name : names)
        co_await flushOne(name);
}

QCoro::Task<> CrashReporter::flushOne(QString name) {
    const QString path = pendingDir() + u'/' + name;
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const auto payload = co_await onWorker([path] { return CrashPayload::fromJson(Json::readFile(path)); });
    // Stands in for the server's answer when the file does not parse, so that the branches below
    // deal with both cases.
    WebReply reply{.error = "It is not a crash report"};
    if (payload)
        reply = co_await postCrash(m_web, *payload);

    if (reply.isOK()) {
        QFile::remove(path);
        Logger::info(module, compose("Posted + cleared crash {}.", name));
    } else if (reply.arrived()) {
        Logger::warn(module, compose("POST /api/crashes HTTP {}: {}", reply.status,
                                     reply.text().value_or("(non-utf8 body)").left(200)));
        Logger::warn(module, compose("Server rejected crash {}; will retry next launch.", name));
    } else {
        Logger::error(module, compose("Could not read {}: {}. Quarantining.", name, reply.error));
        quarantine(path);
    }
}

}
