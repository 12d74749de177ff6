#include "app/SettingsLinks.h"

#include "core/Logger.h"

#include <QProcess>
#include <QStandardPaths>

namespace corvane {

namespace {

struct Panel {
    const char* command;
    const char* desktop = nullptr; // The only one on which it works.
};

constexpr Panel bluetoothPanels[] = {
    {"gnome-control-center bluetooth", "GNOME"},
    {"systemsettings kcm_bluetooth", "KDE"},
    {"blueman-manager"},
    {"blueberry"},
};

}

SystemSettings::Opening SettingsLinks::open(const QUrl& page) {
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':');
    for (const Panel& panel : bluetoothPanels) {
        if (panel.desktop && !desktops.contains(panel.desktop))
            continue;
        QStringList arguments = QString(panel.command).split(u' ');
        const QString program = QStandardPaths::findExecutable(arguments.takeFirst());
        if (!program.isEmpty() && QProcess::startDetached(program, arguments))
            return Opening::opened;
    }
    Logger::warn("App", "This desktop has no Bluetooth settings to open for " + page.toString());
    return Opening::noProgram;
}

}
