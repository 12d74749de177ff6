#include "core/Configuration.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Logger.h"
#include "core/Text.h"

namespace corvane {

namespace {

struct TextKey {
    const char* name;
    QString Configuration::*field;
};

constexpr TextKey textKeys[] = {
    {"printers/pairing_pin", &Configuration::pairingPIN},
    {"printers/discovery_tool", &Configuration::discoveryTool},
    {"printers/product_pages_url", &Configuration::productPagesURL},
    {"support/phone", &Configuration::supportPhone},
    {"support/email", &Configuration::supportEmail},
    {"support/live_chat_url", &Configuration::liveChatURL},
    {"support/remote_desktop_url", &Configuration::remoteDesktopURL},
    {"support/manual_setup_url", &Configuration::manualSetupURL},
    {"support/video_tutorials_url", &Configuration::videoTutorialsURL},
    {"support/downloads_url", &Configuration::downloadsURL},
    {"support/shop_url", &Configuration::shopURL},
    {"support/maker_line", &Configuration::makerLine},
    {"services/driver_url", &Configuration::driverServiceURL},
    {"services/support_url", &Configuration::supportServiceURL},
    {"services/application_key", &Configuration::applicationKey},
    {"services/update_public_key", &Configuration::updatePublicKey},
    {"services/update_feed_url", &Configuration::updateFeedURL},
    {"services/web_site_url", &Configuration::webSiteURL},
};

bool assign(Configuration& configuration, const QString& key, const QString& value) {
    if (key == "printers/usb_vendor_id") {
        bool isNumber = false;
        const int vendor = value.toUShort(&isNumber, 16);
        if (isNumber)
            configuration.devices.velmoraVID = vendor;
        return isNumber;
    }
    if (key == "printers/serial_rule") {
        const QRegularExpression rule(value);
        if (rule.isValid())
            configuration.devices.serialRule = rule;
        return rule.isValid();
    }
    for (const TextKey& row : textKeys) {
        if (key == row.name) {
            configuration.*row.field = value;
            return true;
        }
    }
    return false;
}

// Not QSettings: it would split the serial rule at its comma and swallow its backslashes.
void overrideFrom(const QString& path, Configuration& configuration) {
    QString section;
    for (const QString& rawLine : nonEmptyLines(QString::fromUtf8(Files::read(path).value_or(QByteArray())))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.sliced(1, line.size() - 2);
            continue;
        }
        const QString key = section + u'/' + line.section(u'=', 0, 0).trimmed();
        if (!line.contains(u'=') || !assign(configuration, key, line.section(u'=', 1).trimmed()))
            Logger::warn("Config", compose("{}: \"{}\" is unknown or has a value that cannot be used", path, key));
    }
}

}

Configuration Configuration::load(const QStringList& files) {
    Configuration configuration;
    for (const QString& path : files)
        overrideFrom(path, configuration);
    return configuration;
}

}
