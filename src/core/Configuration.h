/// What belongs to the printers' maker rather than to the program. Read once at start and constant afterwards.
/// packaging/corvane.conf documents every key.
#pragma once

#include "core/DeviceValidation.h"

#include <QString>
#include <QStringList>

namespace corvane {

struct Configuration {
    DeviceValidation devices;
    QString pairingPIN = "0000";
    QString discoveryTool;   // Empty: there is none.
    QString productPagesURL; // Empty: a USB queue shows no location.

    // For the Support page.
    QString supportPhone = "+1 (800) 555-0142";
    QString supportEmail = "support@example.com";
    QString liveChatURL = "https://www.example.com/chat";
    QString remoteDesktopURL = "https://www.example.com/remote";
    QString manualSetupURL = "https://www.example.com/setup";
    QString videoTutorialsURL = "https://www.example.com/videos";
    QString downloadsURL = "https://www.example.com/downloads";
    QString shopURL = "https://www.example.com/shop";
    QString makerLine = "Made by Velmora";

    // An empty address means that nothing is sent to that service.
    QString driverServiceURL;
    QString supportServiceURL;
    QString applicationKey;
    QString webSiteURL; // Empty: no page of the maker's site is offered.

    // What decides which package root installs: the system-wide files alone set these, never a user's file, which
    // any program of that user may write.
    QString updatePublicKey;
    QString updateFeedURL;          // Empty for the feed of the driver service below.
    QString updateDriverServiceURL; // The driver service as the system-wide files name it.

    /// The system-wide file, which only root may change.
    static constexpr char systemFile[] = "/etc/corvane/corvane.conf";

    /// The defaults above, overridden by each of the INI files in turn, the user's after the system's. A missing file
    /// is passed over; a line that cannot be used, or that a user's file may not set, is logged and passed over.
    [[nodiscard]] static Configuration load(const QStringList& systemFiles, const QStringList& userFiles = {});
};

}
