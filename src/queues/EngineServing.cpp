/*
 * Answers from two sources: a look at the engine's port, and the status file, which is loaded
 * afresh on each call, so no result is kept between calls. Keys are built by `queueKey`, and
 * callers must use it too for their lookups to match.
 */
#include "queues/EngineServing.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Logger.h"
#include "link/EngineStatusFiles.h"
#include "link/EngineURI.h"
#include "link/TCP9100.h"

namespace corvane {

QString queueKey(const QString& serial, const QString& transport) {
    return serial + u'/' + transport;
}

bool EngineServing::isAnswering() const {
    return m_tcp.portIsAnswering(EngineURI::port);
}

QSet<QString> EngineServing::servingKeys(Duration maxAge) const {
    const QString path = EngineServingFile::path(m_runtime.paths);
    const WallTime now = m_runtime.clock.now();
    // A file of exactly `maxAge` still counts. Without a modification time the age test is passed
    // over, and what loads decides.
    if (const auto written = Files::modificationTime(path); written && now - *written > maxAge) {
        if (const auto suppressed = m_throttle.admit("serving-stale", {}, 600s, now))
            Logger::warn("Migration", compose("engine-serving.json is {}s old — treating the engine as not serving.{}",
                                              wholeSeconds(now - *written), *suppressed));
        // Outside the throttle's condition, so a stale file gives an empty set whether or not the
        // warning is logged.
        return {};
    }

    const QStringList keys = EngineServingFile::keys(EngineServingFile::load(path));
    return {keys.begin(), keys.end()};
}

// The file's age plays no part here. Of two entries with one address, the later wins.
QMap<QString, QString> EngineServing::servingLanIPs() const {
    QMap<QString, QString> serials;
    for (const ServingEntry& printer : EngineServingFile::load(EngineServingFile::path(m_runtime.paths))) {
        if (!printer.lanIP.isEmpty() && !printer.serial.isEmpty())
            serials.insert(printer.lanIP, printer.serial);
    }
    return serials;
}

// The outer quotes come from the template, so an empty list needs its own case or it would read
// `[""]`.
QString quotedList(const QStringList& texts) {
    return texts.isEmpty() ? "[]" : compose("[\"{}\"]", texts.join("\", \""));
}

}
