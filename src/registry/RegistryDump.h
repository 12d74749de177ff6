/// Appends readable listings of the registry to `lookup-table.log`, for support. Usable from any thread.
#pragma once

#include "core/LogThrottle.h"
#include "registry/PrinterLookupEntry.h"

namespace corvane {

class RegistryDump {
public:
    static constexpr char fileName[] = "lookup-table.log";

    explicit RegistryDump(QString path) : m_path(std::move(path)) {}

    /// At most once a minute, whoever the caller is.
    void write(const RegistryEntries& entries, const QString& caller, WallTime now);

private:
    const QString m_path;
    LogThrottle m_throttle;
};

}
