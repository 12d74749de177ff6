/// Exclusive use of one printer among all processes, and all threads, of this computer: a lock on a file in the
/// shared locks folder. It is released when this object ends, or with its process.
#pragma once

#include "core/Runtime.h"
#include "core/UniqueFd.h"

#include <optional>

namespace corvane {

class CrossProcessLock {
public:
    /// Blocks for at most `timeout`; zero means one try. Nothing when the time passes or the file cannot be opened.
    /// The keys in use are "usb-<serial>", "net-<ip>" and "bt-<MAC key>".
    [[nodiscard]] static std::optional<CrossProcessLock> acquire(const Runtime& runtime, const QString& key,
                                                                 Duration timeout);

    CrossProcessLock(CrossProcessLock&&) noexcept = default;
    CrossProcessLock& operator=(CrossProcessLock&&) noexcept = default;
    ~CrossProcessLock();

private:
    explicit CrossProcessLock(UniqueFd file) : m_file(std::move(file)) {}

    UniqueFd m_file;
};

/// "bt-<MAC key>": a Bluetooth printer's, on either radio.
[[nodiscard]] QString bluetoothLockKey(const QString& mac);

}
