/// What the Support page says, and where its links lead. The maker's contacts come from the configuration.
#pragma once

#include "core/Configuration.h"

#include <QUrl>

namespace corvane::SupportContent {

struct Topic {
    QString symbol;
    QString title;
    QString text;
};

struct Contact {
    enum class Action { openLink, liveDiagnostics, announceAssistant };

    Topic topic;
    QString value;
    QString note;
    Action action = Action::openLink;
    QUrl link;
};

struct QuickLink {
    QString symbol;
    QString label;
    QUrl link;
};

inline constexpr char bluetoothNotice[] = "* Bluetooth is a trademark owned by Bluetooth SIG, Inc. Any mention is for "
                                          "informational purposes only and does not imply endorsement.";

[[nodiscard]] QList<Topic> setupGuide();
[[nodiscard]] QList<Topic> troubleshooting();
[[nodiscard]] QList<Contact> contacts(const Configuration& configuration);
[[nodiscard]] QList<QuickLink> quickLinks(const Configuration& configuration);

/// The version, and when the executable was built if that can be read.
[[nodiscard]] QString versionLine(const QString& executable);

}
