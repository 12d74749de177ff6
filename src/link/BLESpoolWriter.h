/// Hands a job to the Bluetooth spool and waits for its result. Blocks, so call it on a worker; usable from any
/// thread. It needs no `Runtime`, so that the CUPS backend can use it too.
#pragma once

#include "core/Clock.h"
#include "link/BLESpoolJob.h"

#include <optional>
#include <stop_token>

namespace corvane {

class BLESpoolWriter {
public:
    static constexpr Duration usualTimeout = 180s;

    BLESpoolWriter(QString folder, Clock& clock) : m_folder(std::move(folder)), m_clock(clock) {}

    /// As the engine writes a job: under a fresh "engine-" id, with the MAC as "aa-bb-cc-dd-ee-ff".
    [[nodiscard]] Outcome submit(const QString& mac, const QString& model, const QByteArray& payload,
                                 Duration timeout = usualTimeout, const std::stop_token& stop = {}) const;

    /// A job that nobody has claimed by the time-out, or when `stop` is requested, is withdrawn.
    [[nodiscard]] Outcome submitAs(const QString& id, const BLESpoolJob& job, Duration timeout = usualTimeout,
                                   const std::stop_token& stop = {}) const;

    /// The two halves of `submitAs`, for a writer with texts of its own. There is no result for a job given up on.
    [[nodiscard]] bool post(const QString& id, const BLESpoolJob& job) const;
    [[nodiscard]] std::optional<Outcome> awaitResult(const QString& id, Duration timeout,
                                                     const std::stop_token& stop) const;

private:
    QString m_folder;
    Clock& m_clock;
};

}
