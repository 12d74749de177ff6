/// Carries out an update that the user has asked for: reads the feed, downloads the package, verifies its signature
/// and installs it through the administrator prompt. `UpdateController` owns it. Main thread only.
#pragma once

#include "core/Outcome.h"
#include "services/UpdateFeed.h"
#include "services/WebClient.h"

#include <QObject>

namespace corvane {

class AdministratorPrompt;

struct UpdateStatus {
    enum class Phase { idle, checking, downloading, installing, installed, upToDate, failed };

    Phase phase = Phase::idle;
    QString version;            // The one on offer, once it is known.
    std::optional<int> percent; // Of the download.
    QString failure;            // For the user.

    bool operator==(const UpdateStatus&) const = default;
};

class Updater : public QObject {
    Q_OBJECT

public:
    /// The number by which the update log knows a check that the user asked for. The updater makes no others.
    static constexpr int userInitiatedCheck = 0;

    Updater(Runtime runtime, const WebClient& web, AdministratorPrompt& administrator, QUrl feedURL);

    [[nodiscard]] const UpdateStatus& status() const { return m_status; }

    /// Does nothing while an update is under way.
    QCoro::Task<> checkForUpdates();

    /// Gives up a check or a download, or puts away the result of the last update. An installation runs to its end.
    void dismiss();

signals:
    void changed();
    void willInstallUpdate(const QString& version);
    void cycleFailed(int updateCheck, const QString& error);

private:
    QCoro::Task<UpdateStatus> runCycle(std::stop_token stop);
    QCoro::Task<WebReply> download(AvailableUpdate update, std::stop_token stop);
    void setStatus(UpdateStatus status);

    const Runtime m_runtime;
    const WebClient& m_web;
    AdministratorPrompt& m_administrator;
    const QUrl m_feedURL;

    UpdateStatus m_status;
    std::stop_source m_cycle;
    std::optional<QString> m_installedVersion;
};

}
