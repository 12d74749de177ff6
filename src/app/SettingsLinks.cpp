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

// Every page that the windows name is shown by the desktop's Bluetooth panel, so the log names the programs tried.
SystemSettings::Opening SettingsLinks::open(const QUrl&) {
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':');
    QStringList tried;
    for (const Panel& panel : bluetoothPanels) {
        if (panel.desktop && !desktops.contains(panel.desktop))
            continue;
        QStringList arguments = QString(panel.command).split(u' ');
        tried += arguments.first();
        const QString program = QStandardPaths::findExecutable(arguments.takeFirst());
        if (!program.isEmpty() && QProcess::startDetached(program, arguments))
            return Opening::opened;
    }
    Logger::warn("App",
                 "This desktop has no Bluetooth settings to open: none of " + tried.join(", ") + " could be started.");
    return Opening::noProgram;
}

}
