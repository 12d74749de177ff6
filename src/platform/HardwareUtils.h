/// Facts about this computer, for reports. All are quick to read, from any thread.
#pragma once

#include "core/Time.h"

#include <QString>

#include <optional>

namespace corvane {

class HardwareUtils {
public:
    virtual ~HardwareUtils() = default;

    /// A UUID that stays the same for this computer, or "unknown-hwid".
    [[nodiscard]] virtual QString getHardwareID() const = 0;

    /// For people to read.
    [[nodiscard]] virtual QString osVersion() const = 0;
    [[nodiscard]] virtual int osMajorVersion() const = 0;

    [[nodiscard]] virtual std::optional<QString> hardwareModel() const = 0;

    /// The name that the user gave the computer, if any; not its host name.
    [[nodiscard]] virtual std::optional<QString> computerName() const = 0;

    /// Since the computer started.
    [[nodiscard]] virtual Duration uptime() const = 0;
    [[nodiscard]] virtual qint64 physicalMemoryBytes() const = 0;
    [[nodiscard]] virtual int activeProcessorCount() const = 0;
};

}
