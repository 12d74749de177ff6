/// Whether this computer's print engine is there and which printers it serves, by its port and the file that it
/// writes on every tick. Usable from any thread; for workers, as everything reads the disk or the port.
#pragma once

#include "core/LogThrottle.h"
#include "core/Runtime.h"

#include <QMap>
#include <QSet>

namespace corvane {

class TCP9100;

/// "<serial>/<transport>"
[[nodiscard]] QString queueKey(const QString& serial, const QString& transport);

class EngineServing {
public:
    EngineServing(Runtime runtime, TCP9100& tcp) : m_runtime(runtime), m_tcp(tcp) {}

    [[nodiscard]] bool isAnswering() const;

    /// The `queueKey` of everything served. Empty when the file is older than `maxAge`: the engine has stopped.
    [[nodiscard]] QSet<QString> servingKeys(Duration maxAge = 120s) const;

    /// The serial of the printer served at each LAN address.
    [[nodiscard]] QMap<QString, QString> servingLanIPs() const;

private:
    const Runtime m_runtime;
    TCP9100& m_tcp;
    mutable LogThrottle m_throttle;
};

/// `["a", "b"]`: a list as the logs show it.
[[nodiscard]] QString quotedList(const QStringList& texts);

}
