/*
 * Reads INI-style files line by line into one `Configuration`, so that a later file overrides an
 * earlier one. Each line becomes a "section/name" key, which `assign` tries first against the keys
 * that need parsing and then against the table of plain texts. The source of the file travels
 * along with each line and decides whether the keys behind updates are accepted. A line that is
 * refused leaves the earlier value standing, and loading goes on.
 */
#include "core/Configuration.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Logger.h"
#include "core/Text.h"

namespace corvane {

namespace {

enum class Scope { anyFile, systemOnly };
enum class Source { user, system };

struct TextKey {
    const char* name;
    QString Configuration::*field;
    Scope scope = Scope::anyFile;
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
    {"services/update_public_key", &Configuration::updatePublicKey, Scope::systemOnly},
    {"services/update_feed_url", &Configuration::updateFeedURL, Scope::systemOnly},
    // A user may send the other requests elsewhere, but not take the updates with them.
    {"services/driver_url", &Configuration::updateDriverServiceURL, Scope::systemOnly},
    {"services/web_site_url", &Configuration::webSiteURL},
};

enum class Assignment { done, unknown, systemOnly };

Assignment assign(Configuration& configuration, const QString& key, const QString& value, Source file) {
    const auto done = [](bool isUsable) { return isUsable ? Assignment::done : Assignment::unknown; };
    if (key == "printers/usb_vendor_id") {
        bool isNumber = false;
        // Read as hexadecimal with or without letters: "1234" means 0x1234. A value beyond 16
        // bits, such as "1F055", is refused.
        const int vendor = value.toUShort(&isNumber, 16);
        if (isNumber)
            configuration.devices.velmoraVID = vendor;
        return done(isNumber);
    }
    if (key == "printers/serial_rule") {
        const QRegularExpression rule(value);
        if (rule.isValid())
            configuration.devices.serialRule = rule;
        return done(rule.isValid());
    }
    // A key may have rows of both scopes: each takes the value that its scope allows.
    Assignment result = Assignment::unknown;
    for (const TextKey& row : textKeys) {
        if (key != row.name)
            continue;
        // The loop goes on after a refusal, and a refusal does not replace an earlier success.
        // From a user's file "services/driver_url" sets its first row, skips the second and still
        // returns `done`, so nothing is logged; "services/update_feed_url" has only a refused row
        // and returns `systemOnly`.
        if (row.scope == Scope::systemOnly && file == Source::user) {
            if (result == Assignment::unknown)
                result = Assignment::systemOnly;
            continue;
        }
        configuration.*row.field = value;
        result = Assignment::done;
    }
    return result;
}

// Not QSettings: it would split the serial rule at its comma and swallow its backslashes.
void overrideFrom(const QString& path, Source file, Configuration& configuration) {
    // Keys that come before the first section header get the form "/name", which matches no known
    // key.
    QString section;
    // A file that cannot be read counts as empty here, without a warning.
    for (const QString& rawLine : nonEmptyLines(QString::fromUtf8(Files::read(path).value_or(QByteArray())))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.sliced(1, line.size() - 2);
            continue;
        }
        // Only the first "=" separates: "a = b=c" gives the value "b=c", so an address with a
        // query stays whole. A "#" or ";" starts a comment only at the beginning of a line; later
        // on it belongs to the value.
        const QString key = section + u'/' + line.section(u'=', 0, 0).trimmed();
        const Assignment assignment = line.contains(u'=')
                                          ? assign(configuration, key, line.section(u'=', 1).trimmed(), file)
                                          : Assignment::unknown;
        if (assignment == Assignment::unknown)
            Logger::warn("Config", compose("{}: \"{}\" is unknown or has a value that cannot be used", path, key));
        else if (assignment == Assignment::systemOnly)
            Logger::warn("Config",
                         compose("{}: \"{}\" is taken only from {}; ignored", path, key, Configuration::systemFile));
    }
}

}

Configuration Configuration::load(const QStringList& systemFiles, const QStringList& userFiles) {
    Configuration configuration;
    for (const QString& path : systemFiles)
        overrideFrom(path, Source::system, configuration);
    for (const QString& path : userFiles)
        overrideFrom(path, Source::user, configuration);
    return configuration;
}

}
