/*
 * Does the checks after each system test and prints logs when one fails, besides reading logs and
 * process figures for the tests.
 */
#include "kit/HostTest.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Text.h"
#include "core/Workers.h"
#include "test-host/Privileges.h"

#include <QRegularExpression>

#include <iostream>

namespace corvane::test {

namespace {

void printEndOf(const QString& path) {
    QList<QByteArray> lines = Files::read(path).value_or(QByteArray()).split('\n');
    // Lines that start with a brace are left out, and blank ones too, before the last 25 are
    // taken.
    lines.removeIf([](const QByteArray& line) { return line.isEmpty() || line.startsWith('{'); });
    if (!lines.isEmpty())
        std::cout << "--- " << path << '\n' << lines.mid(lines.size() - 25).join('\n').toStdString() << '\n';
}

void printLogs() {
    Logger::flush();
    for (const QFileInfo& host : QDir("/mnt/hosts").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        printEndOf(host.filePath() + "/cups-logs/error_log");
        printEndOf(Paths::of(host.filePath() + "/home", {}).logFile(Logger::fileName));
    }
}

}

void routeToAnotherSubnet() {
    const Host& host = Host::local();
    testhost::administer(host,
                         {"nsenter", "--net=/run/netns/lan", "sh", "-c", "echo 1 >/proc/sys/net/ipv4/ip_forward"});
    // The route makes the gateway send packets for that subnet back out on the wires they came
    // from, which works only with the forwarding enabled above.
    testhost::administer(host, {"ip", "-n", "lan", "route", "replace", "10.78.0.0/24", "dev", "switch"});
}

qint64 memoryOf(const Process& process, const QString& field) {
    const QString status = Files::read(compose("/proc/{}/status", process.pid())).value_or("");
    // Gives -1 if the process or the field is not there.
    return qint64(parseNumber(QRegularExpression(field + R"(:\s*(\d+))").match(status).captured(1)).value_or(-1));
}

void HostTest::TearDown() {
    // Comes first, so that work still under way can finish before the reports are read.
    EXPECT_TRUE(eventually([] { return Workers::waitForIdle({}); })) << "a worker is still running";
    testhost::withCapabilities([] {
        for (const QFileInfo& report : QDir("/mnt/reports").entryInfoList(QDir::Files))
            ADD_FAILURE() << readFile(report.filePath()).toStdString();
    });
    // Asked last, so that a sanitizer report also brings out the logs.
    if (HasFailure())
        printLogs();
}

QString HostTest::logText(const QString& name) const {
    Logger::flush();
    return QString::fromUtf8(Files::read(paths.logFile(name)).value_or(QByteArray()));
}

}
