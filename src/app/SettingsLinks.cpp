#include "app/SettingsLinks.h"

#include "core/Logger.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace corvane {

namespace {

constexpr char scheme[] = "x-apple.systempreferences";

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

SettingsLinks::SettingsLinks() {
    QDesktopServices::setUrlHandler(scheme, this, "open");
}

SettingsLinks::~SettingsLinks() {
    QDesktopServices::unsetUrlHandler(scheme);
}

void SettingsLinks::open(const QUrl& url) {
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':');
    for (const Panel& panel : bluetoothPanels) {
        if (panel.desktop && !desktops.contains(panel.desktop))
            continue;
        QStringList arguments = QString(panel.command).split(u' ');
        const QString program = QStandardPaths::findExecutable(arguments.takeFirst());
        if (!program.isEmpty() && QProcess::startDetached(program, arguments))
            return;
    }
    Logger::warn("App", "This desktop has no Bluetooth settings to open for " + url.toString());
}

}
