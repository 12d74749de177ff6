/*
 * Runs an Xvfb server as a child process held in m_server and works on it through command-line
 * tools. The constructor polls xdotool until the server answers; later calls count windows with
 * xdotool or capture the root window with import. Every tool gets Display::variables(), which
 * points it at this server.
 */
#include "test-host/Display.h"

#include "core/Clock.h"
#include "core/Text.h"

#include <QFile>

#include <stdexcept>

namespace corvane::testhost {

namespace {

ProcessResult run(const QStringList& command) {
    return Host::local().run(command, Display::variables());
}

void require(const QStringList& command) {
    if (const ProcessResult result = run(command); !result.succeeded())
        throw std::runtime_error(command.join(u' ').toStdString() + " failed: " + result.output.toStdString());
}

}

Display::Display() : m_server(Host::local().start({"Xvfb", ":1", "-noreset", "-screen", "0", "1080x680x24"})) {
    SystemClock clock;
    const Deadline deadline(clock, 60s);
    while (!run({"xdotool", "getdisplaygeometry"}).succeeded()) {
        if (deadline.hasPassed() || !m_server->isRunning())
            throw std::runtime_error("Xvfb did not start: " + m_server->output().toStdString());
        clock.sleepFor(20ms);
    }
}

qsizetype Display::countWindows(const QString& title) const {
    // The title is matched as an anchored regular expression, so "Scan" does not count "Scan
    // settings".
    const ProcessResult found = run({"xdotool", "search", "--onlyvisible", "--name", u'^' + title + u'$'});
    return found.succeeded() ? nonEmptyLines(QString::fromUtf8(found.output)).size() : 0;
}

void Display::screenshot(const QString& name) const {
    const QString path = outputFile(name + ".png");
    // Without this, a failed capture could leave an earlier run's picture in place.
    QFile::remove(path);
    require({"import", "-window", "root", path});
}

}
