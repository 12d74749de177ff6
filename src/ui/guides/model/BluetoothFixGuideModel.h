/// The six steps that repair printing to a Bluetooth Classic printer. It ticks those that it can observe, by checking
/// the printer every two seconds while the guide is open.
#pragma once

#include "core/Outcome.h"
#include "ui/guides/model/BluetoothFixTarget.h"
#include "ui/widgets/model/AppServices.h"
#include "ui/widgets/model/ViewModel.h"

namespace corvane {

class BluetoothFixGuideModel : public ViewModel {
public:
    enum class Step { disconnectOthers, restart, forget, pair, connectUSB, test };
    enum class IdentifyState { notSent, sending, sent, failed };

    struct Check {
        bool paired = false;
        bool onUSB = false;
        std::optional<QString> queueName;

        bool operator==(const Check&) const = default;
    };

    BluetoothFixGuideModel(AppServices services, BluetoothFixTarget target)
        : m_services(services), m_target(std::move(target)), m_nextCheck(services.runtime.clock) {}

    QCoro::Task<> startChecking();
    void stopChecking();

    [[nodiscard]] const BluetoothFixTarget& target() const { return m_target; }
    [[nodiscard]] bool checkedOnce() const { return m_checkedOnce; }
    [[nodiscard]] const Check& check() const { return m_check; }

    [[nodiscard]] static QString title(Step step);
    [[nodiscard]] QString detail(Step step) const;
    [[nodiscard]] bool isDone(Step step) const;
    /// For the first two steps, which only the user can see.
    void tick(Step step, bool isDone);

    /// For forgetting and pairing the printer again.
    void openBluetoothSettings();
    /// Said under those steps' buttons when they could not open the settings; empty otherwise.
    [[nodiscard]] const QString& settingsNote() const { return m_settingsNote; }

    QCoro::Task<> setUpQueue();
    [[nodiscard]] bool offersSetUp() const { return m_check.paired && !m_check.queueName; }
    [[nodiscard]] bool settingUp() const { return m_settingUp; }
    [[nodiscard]] const QString& setupNote() const { return m_setupNote; }

    QCoro::Task<> sendIdentify();
    void reportNoBeep();
    [[nodiscard]] IdentifyState identifyState() const { return m_identifyState; }
    [[nodiscard]] const QString& identifyFailure() const { return m_identifyFailure; }

    /// The user has heard the beep: resumes the queue and closes the case.
    QCoro::Task<> finish();
    /// What to do next, as a failure when the queue may still be paused; none until the guide has finished.
    [[nodiscard]] const std::optional<Outcome>& outcome() const { return m_outcome; }

private:
    QCoro::Task<> refresh();
    void failIdentify(const QString& message);
    [[nodiscard]] QString printerName(const std::optional<QString>& queue) const;

    const AppServices m_services;
    const BluetoothFixTarget m_target;
    Timer m_nextCheck;
    bool m_isChecking = false;
    Check m_check;
    bool m_checkedOnce = false;
    bool m_sawUnpaired = false;
    bool m_sawUSB = false;
    bool m_didDisconnectOthers = false;
    bool m_didRestart = false;
    QString m_settingsNote;
    bool m_settingUp = false;
    QString m_setupNote;
    IdentifyState m_identifyState = IdentifyState::notSent;
    QString m_identifyFailure;
    std::optional<Outcome> m_outcome;
};

}
