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
    QString discoveryTool; // Empty: there is none.
    QString productPagesURL = "https://www.example.com/";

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
    QString updatePublicKey;
    QString updateFeedURL; // Empty for the driver service's own feed.
    QString webSiteURL = "https://www.example.com";

    /// The defaults above, overridden by each of the INI files in turn. A missing file is passed over; a line that
    /// cannot be used is logged and passed over.
    [[nodiscard]] static Configuration load(const QStringList& files);
};

}
