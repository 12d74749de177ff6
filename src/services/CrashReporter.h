/// Leaves a report when the windowed application dies, and uploads such reports at the next launch. An uncaught
/// exception is reported here, with the last lines of the log; a fatal signal leaves a report for
/// `SystemCrashReportScanner`. Main thread only, though the capture runs on whichever thread is dying.
#pragma once

#include "core/Logger.h"
#include "services/CrashPayload.h"

#include <exception>
#include <mutex>

namespace corvane {

class HardwareUtils;
struct ThrownException;

class CrashReporter {
public:
    CrashReporter(Runtime runtime, const WebClient& web, const HardwareUtils& hardware)
        : m_runtime(runtime), m_web(web), m_hardware(hardware) {}
    ~CrashReporter();

    /// Takes over the process's handlers until this object ends. A second call does nothing.
    void install();

    /// When `arm-crash.flag` lies in the data folder: removes it, leaves a synthetic report and ends the process with
    /// status 1. This is how support checks that reports from a computer get through.
    void triggerTestCrashIfFlagSet();

    QCoro::Task<> flushPendingCrashesOnLaunch();

    /// One frame from each line of the form "<number> <library> <address> <symbol>".
    [[nodiscard]] static QList<CrashFrame> parseStack(const QStringList& lines);

private:
    [[noreturn]] static void onTerminate();
    [[nodiscard]] QString pendingDir() const;
    [[nodiscard]] QList<LogLine> snapshotRecentLogs();
    [[nodiscard]] QMap<QString, QString> snapshotAppState() const;
    bool captureAndWrite(const QString& crashType, const ThrownException& exception);
    QCoro::Task<> flushOne(QString name);

    const Runtime m_runtime;
    const WebClient& m_web;
    const HardwareUtils& m_hardware;

    std::terminate_handler m_previousHandler = nullptr;
    std::recursive_mutex m_mutex; // The log's own thread may die while it appends.
    QList<LogLine> m_recentLogs;
    Logger::Subscription m_loggerSub;
};

}
