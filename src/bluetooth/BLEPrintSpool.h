/// Prints the jobs that the engine and the CUPS backend leave in the Bluetooth spool folder, one at a time, and
/// answers each. The windowed application and the agent both run one; the agent's stands back while the other's
/// heartbeat is fresh. Main thread only.
#pragma once

#include "bluetooth/SpoolFolder.h"
#include "core/Outcome.h"
#include "core/Runtime.h"
#include "link/CrossProcessLock.h"

#include <QCoroTask>

namespace corvane {

class BluetoothClassicLink;
class BluetoothLETransport;
class BluetoothPermission;
class PowerEvents;
struct BLESpoolJob;

class BLEPrintSpool : public QObject {
public:
    enum class Role { gui, agent };

    BLEPrintSpool(Runtime runtime, const BluetoothPermission& permission, BluetoothLETransport& transport,
                  BluetoothClassicLink& classicLink);

    /// Once per process.
    void start(Role role);

    /// Has `power` call the two operations below.
    void follow(const PowerEvents& power);
    void notifySystemWillSleep();
    void notifySystemDidWake();

    /// Before the process ends: claims nothing more and gives the job under way a while. One that is still not over
    /// is answered as failed, rather than left for the next consumer to print once more.
    QCoro::Task<> finish();

    /// Whether a failure of the BLE transport is worth another attempt.
    [[nodiscard]] static bool isTransientFailure(const QString& message);

private:
    void scan();
    [[nodiscard]] bool mayClaim() const;
    void failOrphanedJobsIfUnauthorized();
    void removeUncollectedAnswers();
    [[nodiscard]] bool resumeOrphanedJob();
    QCoro::Task<> handle(SpoolClaim claim);
    QCoro::Task<Outcome> print(QString id, BLESpoolJob job);
    QCoro::Task<Outcome> sendOverClassic(QString id, BLESpoolJob job);
    QCoro::Task<Outcome> sendOverBLE(QString id, BLESpoolJob job);
    QCoro::Task<std::optional<CrossProcessLock>> turnFor(QString id, QString mac, WallTime start);
    /// Marks the job as being sent, from any thread.
    [[nodiscard]] std::function<void()> markingSent(const QString& id) const;
    /// Whether its printer is taking new firmware.
    [[nodiscard]] bool isHeld(const QString& mac) const;
    [[nodiscard]] QString roleName() const;

    Runtime m_runtime;
    const BluetoothPermission& m_permission;
    BluetoothLETransport& m_transport;
    BluetoothClassicLink& m_classicLink;

    const SpoolFolder m_folder;
    Timer m_timer;
    Role m_role = Role::agent;
    bool m_isProcessing = false;
    bool m_isFinishing = false;
    QString m_jobUnderWay;
    bool m_loggedAuthSkip = false;
    SteadyTime m_claimSuppressedUntil = SteadyTime::min();
    SteadyTime m_nextTidying = SteadyTime::min();
};

}
