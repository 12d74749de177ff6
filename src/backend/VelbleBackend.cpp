/*
 * Reads one job, posts it to the spool folder and blocks until the writer reports how it ended. A
 * job counts as failed as long as it is known not to have gone out, and gets a result of its own
 * when that is uncertain. Reported messages pass through one filter.
 */
#include "backend/VelbleBackend.h"

#include "bluetooth/SpoolFolder.h"
#include "core/Compose.h"
#include "core/Files.h"
#include "core/Secrets.h"
#include "core/Text.h"
#include "link/BLESpoolWriter.h"

#include <QFile>

#include <unistd.h>

namespace corvane::VelbleBackend {

namespace {

// An empty optional is a failed read; an empty array is a job without data, which print() counts
// as delivered.
std::optional<QByteArray> dataOf(const Job& job) {
    if (!job.file.isEmpty())
        return Files::read(job.file);
    QFile input;
    if (!input.open(STDIN_FILENO, QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = input.readAll();
    return input.error() == QFile::NoError ? std::optional(data) : std::nullopt;
}

}

Result print(const Job& job, const Surroundings& around) {
    // The scheduler obeys some of the lines that it reads here, and any user may have written the spool's answer.
    const auto report = [&](const QString& message) {
        around.report(withoutControlCharacters(Secrets::scrub(message)));
    };
    const auto fail = [&](const QString& message) {
        report(message);
        return Result::failed;
    };

    const QString mac = job.deviceURI.section("://", 1).trimmed();
    if (mac.isEmpty())
        return fail(compose("no MAC in DEVICE_URI '{}'", job.deviceURI));
    const auto data = dataOf(job);
    if (!data)
        return fail("could not read the job");
    if (data->isEmpty())
        return Result::delivered;
    if (around.cancelled.stop_requested())
        return fail("cancelled"); // The data may have been cut short.

    SpoolFolder(around.spoolFolder).ensureDir();
    const BLESpoolWriter writer(around.spoolFolder, around.clock);
    // The random part keeps a job that the scheduler sends again under the same number apart from
    // its earlier attempt.
    const QString id = job.number + u'-' + randomUUID().left(8).toLower();
    if (!writer.post(id, {.mac = mac, .payload = *data}))
        return fail("could not write BLE spool");
    report(compose("spooled {} bytes for {} ({})", data->size(), mac, id));

    const SpoolResult result = writer.awaitResult(id, BLESpoolWriter::usualWait, around.cancelled);
    if (result.end == SpoolResult::End::withdrawn)
        return fail(around.cancelled.stop_requested() ? "cancelled" : "timed out waiting for Corvane (is it running?)");
    // Returning `failed` here would claim that nothing went out, and a repeated job could print
    // the label twice.
    if (result.end == SpoolResult::End::stillSending) {
        const QString advice = "Corvane is still sending the job — check whether the label came out before you print "
                               "again.";
        report(advice);
        around.alert(advice);
        return Result::mayHavePrinted;
    }
    if (!result.answer.ok)
        return fail("app reported: " + result.answer.text);
    report("delivered over BLE");
    return Result::delivered;
}

}
