#include "link/BLESpoolWriter.h"

#include "core/Files.h"
#include "core/Mac.h"
#include "core/SharedFiles.h"
#include "core/Text.h"

#include <algorithm>

namespace corvane {

using namespace BLESpoolFiles;

namespace {

// An answer is one line. Anyone may put a larger file under its name, which is then a failure that is never read.
constexpr qint64 maxResultBytes = 64 * 1024;

}

SpoolResult BLESpoolWriter::submit(const QString& mac, const QString& model, const QByteArray& payload, SpoolWait wait,
                                   const std::stop_token& stop) const {
    const QString id = "engine-" + randomUUID().left(8);
    const BLESpoolJob job{normalizeMac(mac).toLower(), model, payload};
    if (!post(id, job)) {
        return {.answer = Outcome::failure(job.encode().size() > BLESpoolJob::maxFileBytes
                                               ? BLESpoolJob::tooLargeText()
                                               : QString("could not write BLE spool"))};
    }
    return awaitResult(id, wait, stop);
}

bool BLESpoolWriter::post(const QString& id, const BLESpoolJob& job) const {
    const QString stem = m_folder + u'/' + id;
    SharedFiles::ensureFolder(m_folder);
    // The consumer would refuse it unread.
    const QByteArray content = job.encode();
    return Files::isPlainFileName(id) && content.size() <= BLESpoolJob::maxFileBytes &&
           SharedFiles::publish(stem + waitingSuffix, stem + writingSuffix, content);
}

SpoolResult BLESpoolWriter::awaitResult(const QString& id, SpoolWait wait, const std::stop_token& stop) const {
    using End = SpoolResult::End;
    const QString stem = m_folder + u'/' + id;
    const Deadline forClaim(m_clock, wait.forClaim);
    const Deadline forAnswer(m_clock, wait.forAnswer);
    bool isInLine = false;
    for (;; m_clock.sleepFor(300ms)) {
        if (const auto result = SharedFiles::read(stem + resultSuffix, maxResultBytes);
            result.content || result.isTooLarge) {
            SharedFiles::remove(stem + resultSuffix);
            return {.answer = parseResult(result.content.value_or(QByteArray()))};
        }
        // A job that a consumer has taken is no longer the writer's to take back: it may be printing.
        const bool isStopping = stop.stop_requested();
        if (isStopping || forClaim.hasPassed()) {
            // Behind a consumer that is busy, it is not waiting in vain; taken back, it could wait behind the same
            // line again, and again.
            isInLine = isInLine || (!isStopping && wait.keepsPlaceInLine && hasLiveClaim(m_folder));
            if ((isStopping || !isInLine) && withdraw(id))
                return {.end = End::withdrawn, .spoolWasBusy = hasLiveClaim(m_folder)};
        }
        if (isStopping || forAnswer.hasPassed())
            return {.end = End::stillSending};
    }
}

bool BLESpoolWriter::withdraw(const QString& id) const {
    // A consumer claims by renaming the file, so one of the two fails.
    return SharedFiles::remove(m_folder + u'/' + id + waitingSuffix);
}

bool BLESpoolFiles::hasLiveClaim(const QString& folder) {
    const QStringList names = SharedFiles::list(folder, claimedSuffix);
    return std::ranges::any_of(
        names, [&](const QString& name) { return SharedFiles::lockExisting(folder + u'/' + name).isHeldElsewhere; });
}

}
