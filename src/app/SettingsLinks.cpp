#include "app/SettingsLinks.h"

#include "core/Logger.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace corvane {

namespace {

constexpr char scheme[] = "x-apple.systempreferences";

constexpr const char* bluetoothPanels[] = {
    "gnome-control-center bluetooth",
    "systemsettings kcm_bluetooth",
    "blueman-manager",
    "blueberry",
};

}

SettingsLinks::SettingsLinks() {
    QDesktopServices::setUrlHandler(scheme, this, "open");
}

SettingsLinks::~SettingsLinks() {
    QDesktopServices::unsetUrlHandler(scheme);
}

void SettingsLinks::open(const QUrl& url) {
    for (const char* panel : bluetoothPanels) {
        QStringList arguments = QString(panel).split(u' ');
        const QString program = QStandardPaths::findExecutable(arguments.takeFirst());
        if (!program.isEmpty() && QProcess::startDetached(program, arguments))
            return;
    }
    Logger::warn("App", "This desktop has no Bluetooth settings to open for " + url.toString());
}

}
