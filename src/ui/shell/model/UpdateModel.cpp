#include "ui/shell/model/UpdateModel.h"

#include "core/Compose.h"
#include "core/Version.h"
#include "services/UpdateController.h"

namespace corvane {

UpdateModel::UpdateModel(UpdateController& controller) : m_controller(controller) {
    connect(&controller, &UpdateController::availableUpdateChanged, this, &UpdateModel::changed);
    connect(&controller, &UpdateController::statusChanged, this,
            [this](const UpdateStatus& status) { change(m_status, status); });
}

bool UpdateModel::isBannerShown() const {
    return m_controller.availableUpdate() && !m_dismissedThisLaunch;
}

QString UpdateModel::headline() const {
    const auto& update = m_controller.availableUpdate();
    return update ? compose("Version {} is available", update->version) : QString();
}

void UpdateModel::installNow() {
    m_controller.userRequestedInstallNow();
}

void UpdateModel::closeSheet() {
    m_controller.updaterController().dismiss();
}

UpdateSheetContent UpdateModel::sheet() const {
    using enum UpdateStatus::Phase;
    switch (m_status.phase) {
    case idle:
    case checking: break;
    case downloading:
        return {.title = compose("Downloading version {}…", m_status.version),
                .message = "It is verified before it is installed.",
                .showsProgress = true};
    case installing:
        return {.title = compose("Installing version {}…", m_status.version),
                .message = "Enter an administrator's password when you are asked for it.",
                .showsProgress = true,
                .canClose = false};
    case installed:
        return {.symbol = "checkmark.circle.fill",
                .tone = Tone::velmoraSuccess,
                .title = compose("Version {} has been installed", m_status.version),
                .message = "Quit Corvane and open it again to use the new version.",
                .closeTitle = "Later",
                .offersQuit = true};
    case upToDate:
        return {.symbol = "info.circle",
                .title = "No update is available",
                .message = compose("Nothing newer than version {} is on offer now.", applicationVersion()),
                .closeTitle = "OK"};
    case failed:
        return {.symbol = "exclamationmark.triangle.fill",
                .tone = Tone::velmoraError,
                .title = "The update failed",
                .message = m_status.failure,
                .closeTitle = "OK"};
    }
    return {.title = "Checking for updates…", .message = "This takes a moment.", .showsProgress = true};
}

}
