/// Finds out whether a newer version is on offer, has it installed when the user asks, and tells the driver web
/// service how that went. Nothing of it may be called before the terms are accepted. Main thread only.
#pragma once

#include "services/Updater.h"

#include <memory>

namespace corvane {

class HardwareUtils;

enum class UpdateEvent { downloaded, installed, installFailed, rolledBack };

class UpdateController : public QObject {
    Q_OBJECT

public:
    UpdateController(Runtime runtime, const WebClient& web, const HardwareUtils& hardware,
                     AdministratorPrompt& administrator);

    /// Made by the first call.
    Updater& updaterController();

    /// At the first launch of another version than last time, reports it. Need not be awaited.
    QCoro::Task<> reportSuccessfulInstallIfNeeded();

    /// Decides `availableUpdate`. Need not be awaited.
    QCoro::Task<> checkForAvailableUpdateAsync();

    [[nodiscard]] const std::optional<AvailableUpdate>& availableUpdate() const { return m_availableUpdate; }

    void userRequestedInstallNow();

    /// Empty when there is no feed to ask.
    [[nodiscard]] QUrl feedURL() const;

signals:
    void availableUpdateChanged();
    /// Of the update that the user asked for.
    void statusChanged(const corvane::UpdateStatus& status);

private:
    QCoro::Task<> logEvent(UpdateEvent event, QString version, QString detail) const;

    const Runtime m_runtime;
    const WebClient& m_web;
    AdministratorPrompt& m_administrator;
    const QString m_hwid;

    std::unique_ptr<Updater> m_updater;
    std::optional<AvailableUpdate> m_availableUpdate;
};

}
