#include "link/BLESpoolWriter.h"

#include "core/Files.h"
#include "core/Mac.h"
#include "core/SharedFiles.h"
#include "core/Text.h"

namespace corvane {

Outcome BLESpoolWriter::submit(const QString& mac, const QString& model, const QByteArray& payload, Duration timeout,
                               const std::stop_token& stop) const {
    return submitAs("engine-" + randomUUID().left(8), {normalizeMac(mac).toLower(), model, payload}, timeout, stop);
}

Outcome BLESpoolWriter::submitAs(const QString& id, const BLESpoolJob& job, Duration timeout,
                                 const std::stop_token& stop) const {
    using namespace BLESpoolFiles;
    const QString stem = m_folder + u'/' + id;
    SharedFiles::ensureFolder(m_folder);
    if (!Files::isPlainFileName(id) || !SharedFiles::publish(stem + waitingSuffix, stem + writingSuffix, job.encode()))
        return Outcome::failure("could not write BLE spool");

    for (const Deadline end(m_clock, timeout);; m_clock.sleepFor(300ms)) {
        if (const auto result = SharedFiles::read(stem + resultSuffix)) {
            SharedFiles::remove(stem + resultSuffix);
            return parseResult(*result);
        }
        if (end.hasPassed() || stop.stop_requested())
            break;
    }
    SharedFiles::remove(stem + waitingSuffix);
    return Outcome::failure(stop.stop_requested() ? "cancelled"
                                                  : "timed out waiting for the Bluetooth agent (is Corvane running?)");
}

}
