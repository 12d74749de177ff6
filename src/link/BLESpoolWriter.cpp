#include "link/BLESpoolWriter.h"

#include "core/Files.h"
#include "core/Mac.h"
#include "core/SharedFiles.h"
#include "core/Text.h"

namespace corvane {

using namespace BLESpoolFiles;

namespace {

// An answer is one line. Anyone may put a larger file under its name, which is then a failure that is never read.
constexpr qint64 maxResultBytes = 64 * 1024;

}

Outcome BLESpoolWriter::submit(const QString& mac, const QString& model, const QByteArray& payload, Duration timeout,
                               const std::stop_token& stop) const {
    return submitAs("engine-" + randomUUID().left(8), {normalizeMac(mac).toLower(), model, payload}, timeout, stop);
}

Outcome BLESpoolWriter::submitAs(const QString& id, const BLESpoolJob& job, Duration timeout,
                                 const std::stop_token& stop) const {
    if (!post(id, job))
        return Outcome::failure(job.encode().size() > BLESpoolJob::maxFileBytes ? BLESpoolJob::tooLargeText()
                                                                                : QString("could not write BLE spool"));
    if (const auto result = awaitResult(id, timeout, stop))
        return *result;
    return Outcome::failure(stop.stop_requested() ? "cancelled"
                                                  : "timed out waiting for the Bluetooth agent (is Corvane running?)");
}

bool BLESpoolWriter::post(const QString& id, const BLESpoolJob& job) const {
    const QString stem = m_folder + u'/' + id;
    SharedFiles::ensureFolder(m_folder);
    // The consumer would refuse it unread.
    const QByteArray content = job.encode();
    return Files::isPlainFileName(id) && content.size() <= BLESpoolJob::maxFileBytes &&
           SharedFiles::publish(stem + waitingSuffix, stem + writingSuffix, content);
}

std::optional<Outcome> BLESpoolWriter::awaitResult(const QString& id, Duration timeout,
                                                   const std::stop_token& stop) const {
    const QString stem = m_folder + u'/' + id;
    for (const Deadline end(m_clock, timeout);; m_clock.sleepFor(300ms)) {
        if (const auto result = SharedFiles::read(stem + resultSuffix, maxResultBytes);
            result.content || result.isTooLarge) {
            SharedFiles::remove(stem + resultSuffix);
            return parseResult(result.content.value_or(QByteArray()));
        }
        if (end.hasPassed() || stop.stop_requested())
            break;
    }
    SharedFiles::remove(stem + waitingSuffix);
    return std::nullopt;
}

}
