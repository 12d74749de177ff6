/// The windows ask for the system's Bluetooth settings by a URL that only macOS knows. While this lives, such a URL
/// opens the Bluetooth panel of the Linux desktop. Main thread only.
#pragma once

#include <QObject>
#include <QUrl>

namespace corvane {

class SettingsLinks : public QObject {
    Q_OBJECT

public:
    SettingsLinks();
    ~SettingsLinks() override;

private slots:
    void open(const QUrl& url);
};

}
