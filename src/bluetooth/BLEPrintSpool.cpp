#include "bluetooth/BLEPrintSpool.h"

#include "bluetooth/BluetoothClassicLink.h"
#include "bluetooth/BluetoothLETransport.h"
#include "bluetooth/BluetoothPermission.h"
#include "bluetooth/BluetoothPrintHealth.h"
#include "core/Compose.h"
#include "core/Logger.h"
#include "core/Mac.h"
#include "core/Workers.h"
#include "link/BLESpoolJob.h"
#include "link/BLESpoolWriter.h"
#include "link/BluetoothKind.h"
#include "link/CommandText.h"
#include "link/FirmwareHold.h"
#include "link/ParserReset.h"
#include "platform/PowerEvents.h"
#include "platform/SystemWords.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr char logModule[] = "BLEPrintSpool";

constexpr Duration claimPauseAfterWake = 6s;
constexpr Duration orphanAge = 25s;
constexpr Duration classicTimeout = 3s;
constexpr Duration bleTimeout = 120s;
constexpr Duration finishingTime = 10s; // Well within the time that a background agent is given to end.

// Long past the time for which any writer waits.
constexpr Duration answerLife = 3 * BLESpoolWriter::usualTimeout;
constexpr Duration tidyingPeriod = 1min;

// Retries stop early enough for the answer to find the job's writer still waiting.
constexpr int maximumAttempts = 4;
constexpr Duration retryPause = 3s;
constexpr Duration attemptAllowance = 20s;
constexpr Duration retryBudget = 150s;

constexpr const char* finalPhrases[] = {"missing mac", "empty payload", "timed out"};
constexpr const char* transientPhrases[] = {
    "transport busy",
    "disconnected mid-print",
    "disconnected before ready",
    "isn't responding",
    "couldn't connect",
    "couldn't reach the printer",
    "reset mid-operation",
    "turned off or lost permission",
    "check bluetooth permission/power",
};

constexpr char consumerStopped[] =
    "The Bluetooth agent stopped while it was printing this job — check whether the label came out before you print "
    "again.";
QString permissionNeeded(const BluetoothPermission& permission) {
    return permission.advice(
        compose("Bluetooth permission needed — open Corvane and allow Bluetooth ({}), then print again.",
                SystemWords::here().bluetoothPermission),
        {}, "print again");
}

void info(const QString& message) {
    Logger::info(logModule, message);
}

}

BLEPrintSpool::BLEPrintSpool(Runtime runtime, const BluetoothPermission& permission, BluetoothLETransport& transport,
                             BluetoothClassicLink& classicLink)
    : m_runtime(runtime),
      m_permission(permission),
      m_transport(transport),
      m_classicLink(classicLink),
      m_folder(runtime.paths.spool),
      m_timer(runtime.clock) {}

void BLEPrintSpool::start(Role role) {
    m_role = role;
    m_folder.ensureDir();
    if (m_role == Role::gui)
        m_folder.touchHeartbeat(m_runtime.clock.now());
    m_timer.startRepeating(1s, 500ms, [this] { scan(); });
    info(compose("Watching {} for BLE print jobs (role={}).", m_runtime.paths.spool, roleName()));
}

void BLEPrintSpool::follow(const PowerEvents& power) {
    connect(&power, &PowerEvents::willSleep, this, &BLEPrintSpool::notifySystemWillSleep);
    connect(&power, &PowerEvents::didWake, this, &BLEPrintSpool::notifySystemDidWake);
}

void BLEPrintSpool::notifySystemWillSleep() {
    info(compose("System sleeping (role={}).", roleName()));
}

void BLEPrintSpool::notifySystemDidWake() {
    // The heartbeat has aged with the sleep; the agent must not take that for a window that was closed.
    if (m_role == Role::gui)
        m_folder.touchHeartbeat(m_runtime.clock.now());
    else
        m_claimSuppressedUntil = m_runtime.clock.steadyNow() + claimPauseAfterWake;
    m_transport.invalidateIdentityCache();
    info(compose("System woke (role={}) — {} + cleared BLE id-cache.", roleName(),
                 m_role == Role::gui ? "re-asserted GUI heartbeat" : "suppressing agent claims ~6s"));
}

bool BLEPrintSpool::isTransientFailure(const QString& message) {
    const auto isInMessage = [&](const char* phrase) { return message.contains(phrase, Qt::CaseInsensitive); };
    return std::ranges::none_of(finalPhrases, isInMessage) && std::ranges::any_of(transientPhrases, isInMessage);
}

QString BLEPrintSpool::roleName() const {
    return m_role == Role::gui ? "gui" : "agent";
}

QCoro::Task<> BLEPrintSpool::finish() {
    m_isFinishing = true;
    for (const Deadline deadline(m_runtime.clock, finishingTime); m_isProcessing && !deadline.hasPassed();)
        co_await m_runtime.clock.delay(100ms);
    if (!m_isProcessing)
        co_return;
    m_folder.answer(m_jobUnderWay, Outcome::failure(consumerStopped));
    info(compose("Job {}: failed — the consumer stopped before the job was over.", m_jobUnderWay));
}

void BLEPrintSpool::scan() {
    if (m_role == Role::gui)
        m_folder.touchHeartbeat(m_runtime.clock.now());
    if (m_isProcessing || m_isFinishing)
        return;
    removeUncollectedAnswers();
    if (!m_permission.isAuthorized()) {
        if (!std::exchange(m_loggedAuthSkip, true)) {
            info(compose("NOT claiming BLE jobs — Bluetooth TCC not granted (auth={}, role={}).",
                         m_permission.statusDescription(), roleName()));
        }
        return failOrphanedJobsIfUnauthorized();
    }
    m_loggedAuthSkip = false;
    if (!mayClaim() || resumeOrphanedJob())
        return;

    // Going on past a job that cannot be claimed keeps it from blocking all that sort after it.
    const WallTime now = m_runtime.clock.now();
    const QStringList held = FirmwareHold::heldBluetooth(m_runtime.paths, now);
    for (const QString& id : m_folder.waitingJobs()) {
        // Its writer has gone, or said that it may print in its turn: by now that would take the user by surprise.
        if (now - m_folder.jobStartDate(id).value_or(now) > BLESpoolWriter::abandonedAfter) {
            if (const auto claim = m_folder.claim(id)) {
                m_folder.discard(id);
                info(compose("Job {}: dropped unsent — nobody has waited for it for a while.", id));
            }
            continue;
        }
        // Its printer is taking new firmware: the job waits, and its writer with it, until the hold is over.
        if (!held.isEmpty() && held.contains(macKey(m_folder.waitingJobMac(id))))
            continue;
        if (auto claim = m_folder.claim(id)) {
            handle(std::move(*claim));
            return;
        }
    }
}

void BLEPrintSpool::removeUncollectedAnswers() {
    if (m_runtime.clock.steadyNow() < m_nextTidying)
        return;
    m_nextTidying = m_runtime.clock.steadyNow() + tidyingPeriod;
    m_folder.removeAnswersWrittenBefore(m_runtime.clock.now() - answerLife);
}

bool BLEPrintSpool::resumeOrphanedJob() {
    const WallTime now = m_runtime.clock.now();
    const QStringList held = FirmwareHold::heldBluetooth(m_runtime.paths, now);
    for (SpoolClaim& orphan : m_folder.claimOrphans()) {
        // A label that may have come out is not printed twice.
        const bool mayHaveComeOut = m_folder.wasBeingSent(orphan.id());
        // Reckoned as a retry is, so that the answer still finds its writer waiting.
        const bool isInTime = now - m_folder.jobStartDate(orphan.id()).value_or(now) + attemptAllowance <= retryBudget;
        // As one that waits: letting go of the claim leaves it an orphan for a scan after the hold.
        if (!mayHaveComeOut && isInTime && !held.isEmpty() &&
            held.contains(macKey(m_folder.claimedJobMac(orphan.id()))))
            continue;
        if (!mayHaveComeOut && isInTime) {
            info(compose("Job {}: resuming it — the consumer that claimed it stopped.", orphan.id()));
            handle(std::move(orphan));
            return true;
        }
        m_folder.answer(orphan.id(), Outcome::failure(consumerStopped));
        info(compose("Job {}: failed — its consumer stopped {}.", orphan.id(),
                     mayHaveComeOut ? "while it was sending it" : "too long ago to print it again"));
    }
    return false;
}

bool BLEPrintSpool::mayClaim() const {
    return m_role == Role::gui ||
           (!m_folder.guiIsAlive(m_runtime.clock.now()) && m_runtime.clock.steadyNow() >= m_claimSuppressedUntil);
}

void BLEPrintSpool::failOrphanedJobsIfUnauthorized() {
    const WallTime now = m_runtime.clock.now();
    if (m_folder.guiIsAlive(now) || m_folder.hasClaimedJob())
        return;
    const auto isOld = [&](const QString& id) { return now - m_folder.jobStartDate(id).value_or(now) > orphanAge; };
    std::vector<SpoolClaim> claims = m_folder.claimOrphans();
    for (const QString& id : m_folder.waitingJobs()) {
        if (auto claim = isOld(id) ? m_folder.claim(id) : std::nullopt)
            claims.push_back(std::move(*claim));
    }
    for (const SpoolClaim& claim : claims) {
        if (!isOld(claim.id()))
            continue;
        // Printing it again is the user's call only when nothing of it went out.
        if (m_folder.wasBeingSent(claim.id())) {
            m_folder.answer(claim.id(), Outcome::failure(consumerStopped));
            continue;
        }
        m_folder.answer(claim.id(), Outcome::failure(permissionNeeded(m_permission)));
        info(compose("Job {}: failed fast — no Bluetooth permission (was silently hanging before).", claim.id()));
    }
}

QCoro::Task<> BLEPrintSpool::handle(SpoolClaim claim) {
    m_isProcessing = true;
    const QString id = claim.id();
    m_jobUnderWay = id;
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const SharedFiles::BoundedRead content = co_await onWorker([folder = m_folder, id] { return folder.read(id); });
    if (!content.isTooLarge && content.content.value_or(QByteArray()).isEmpty()) {
        m_folder.discard(id);
    } else {
        if (content.isTooLarge) {
            Logger::warn(logModule, compose("Job {}: larger than {} bytes — answered failed, not read.", id,
                                            BLESpoolJob::maxFileBytes));
        }
        const Outcome outcome = content.isTooLarge ? Outcome::failure(BLESpoolJob::tooLargeText())
                                                   : co_await print(id, BLESpoolJob::parse(*content.content));
        // Answering removes the claimed file, so a job too large to read is set aside with it.
        m_folder.answer(id, outcome);
        info(compose("Job {}: ok={} {}", id, outcome.ok, outcome.ok ? QString() : outcome.text));
    }
    m_isProcessing = false;
}

QCoro::Task<Outcome> BLEPrintSpool::print(QString id, BLESpoolJob job) {
    const bool isClassic = !job.mac.isEmpty() && !printerUsesBLE(job.mac);
    info(compose("Job {}: mac={} model={} bytes={} — sending over {}", id, job.mac, job.model, job.payload.size(),
                 isClassic ? SystemWords::here().classicLink : "BLE"));
    if (job.mac.isEmpty() || job.payload.isEmpty())
        co_return Outcome::failure("Missing MAC header or empty payload.");
    if (!isClassic)
        co_return co_await sendOverBLE(id, job);

    const Outcome outcome = co_await sendOverClassic(id, job);
    const QString record = BluetoothPrintHealth::path(m_runtime.paths);
    if (outcome.ok)
        BluetoothPrintHealth::clear(job.mac, record);
    // Its label may well have come out: the window would tell the user that the print did not go through.
    else if (!saysItMayHaveComeOut(outcome.text))
        BluetoothPrintHealth::record(job.mac, job.model, outcome.text, m_runtime.clock.now(), record);
    co_return outcome;
}

QCoro::Task<Outcome> BLEPrintSpool::sendOverClassic(QString id, BLESpoolJob job) {
    if (!m_classicLink.isClassicPaired(job.mac)) {
        Logger::warn(logModule, compose("Job {}: {} not in the paired list — job NOT sent.", id, job.mac));
        co_return Outcome::failure(compose(
            "The printer is not paired with this {} over Bluetooth. Pair it in {} (PIN {}), "
            "then print again.",
            SystemWords::here().computer, SystemWords::here().bluetoothSettings, m_runtime.configuration.pairingPIN));
    }
    // An upload that began while the job waited for the printer's lock keeps that lock until its image is in.
    const WallTime start = m_folder.jobStartDate(id).value_or(m_runtime.clock.now());
    for (bool logged = false;; co_await m_runtime.clock.delay(1s)) {
        bool isTakingFirmware = false;
        const Outcome outcome = co_await m_classicLink.sendBluetoothData(
            {.btMac = job.mac,
             .modelHint = job.model,
             .data = job.payload,
             .timeout = classicTimeout,
             .beforeSending = markingSent(id),
             // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
             .mayBegin = [&] {
                 isTakingFirmware = isHeld(job.mac);
                 return !isTakingFirmware;
             }});
        if (!isTakingFirmware || m_runtime.clock.now() - start + attemptAllowance > retryBudget)
            co_return outcome;
        if (!std::exchange(logged, true))
            info(compose("Job {}: waiting — its printer is taking new firmware.", id));
    }
}

bool BLEPrintSpool::isHeld(const QString& mac) const {
    return FirmwareHold::heldBluetooth(m_runtime.paths, m_runtime.clock.now()).contains(macKey(mac));
}

std::function<void()> BLEPrintSpool::markingSent(const QString& id) const {
    return [folder = m_folder, id, now = m_runtime.clock.now()] { folder.markSending(id, now); };
}

QCoro::Task<Outcome> BLEPrintSpool::sendOverBLE(QString id, BLESpoolJob job) {
    Clock& clock = m_runtime.clock;
    const WallTime start = m_folder.jobStartDate(id).value_or(clock.now());
    const auto handedOut = std::make_shared<qsizetype>(0);
    const BluetoothRequest request{
        .btMac = job.mac,
        .data = parserResyncPrefix + job.payload,
        .timeout = bleTimeout,
        .beforeSending = markingSent(id),
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        .progress = [handedOut](qsizetype size) { *handedOut = std::max(*handedOut, size); }};

    Outcome last = Outcome::failure(FirmwareHold::refusal);
    for (int attempt = 1;; ++attempt) {
        *handedOut = 0;
        std::optional<CrossProcessLock> turn = co_await turnFor(id, job.mac, start);
        if (!turn) {
            info(compose("Job {}: giving up after {} attempt(s) — its printer is taking new firmware ({})", id,
                         attempt - 1, last.text.left(48)));
            co_return last;
        }
        const Outcome outcome = co_await m_transport.send(request);
        turn.reset();
        last = outcome;
        if (outcome.ok)
            co_return outcome;

        const QString gist = outcome.text.left(48);
        // Sent again from its start, a label that may have come out would come out twice; and whatever the failure,
        // its writer must not be told that it failed and so be sent again.
        if (CommandText::holdsCompleteLabel(request.data.first(*handedOut))) {
            info(compose("Job {}: not sent again — {} of its {} bytes had gone out ({})", id, *handedOut,
                         request.data.size(), gist));
            co_return Outcome::failure(mayHaveComeOut(outcome.text));
        }
        if (!isTransientFailure(outcome.text))
            co_return outcome;
        if (attempt == maximumAttempts || clock.now() - start + retryPause + attemptAllowance > retryBudget) {
            info(compose("Job {}: giving up after {} attempt(s) ({})", id, attempt, gist));
            co_return outcome;
        }
        info(compose("Job {}: transient BLE failure ({}) — retry {} after 3s", id, gist, attempt));
        co_await clock.delay(retryPause);
    }
}

/// The printer's Bluetooth lock, which an upload keeps while its image goes over another road, once no upload holds
/// the printer: a hold that began since the job was claimed, or since its last attempt, makes it wait as one that was
/// never claimed does. Nothing when the job's time runs out first.
QCoro::Task<std::optional<CrossProcessLock>> BLEPrintSpool::turnFor(QString id, QString mac, WallTime start) {
    Clock& clock = m_runtime.clock;
    for (bool logged = false;; co_await clock.delay(1s)) {
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        std::optional<CrossProcessLock> lock = co_await onWorker(
            [runtime = m_runtime, mac] { return CrossProcessLock::acquire(runtime, bluetoothLockKey(mac), 0s); });
        const bool isTakingFirmware = isHeld(mac);
        if (lock && !isTakingFirmware)
            co_return lock;
        if (clock.now() - start + attemptAllowance > retryBudget)
            co_return std::nullopt;
        if (isTakingFirmware && !std::exchange(logged, true))
            info(compose("Job {}: waiting — its printer is taking new firmware.", id));
    }
}

}
