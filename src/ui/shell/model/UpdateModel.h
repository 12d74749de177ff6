/// The update banner, and the sheet that follows an update from "Install Now" to its end.
#pragma once

#include "services/Updater.h"
#include "ui/widgets/model/Tone.h"
#include "ui/widgets/model/ViewModel.h"

namespace corvane {

class UpdateController;

struct UpdateSheetContent {
    QString symbol = "arrow.down.circle.fill";
    Tone tone = Tone::velmoraPrimary;
    QString title;
    QString message;
    bool showsProgress = false;
    QString closeTitle = "Cancel";
    bool canClose = true;
    bool offersQuit = false;
};

class UpdateModel : public ViewModel {
public:
    explicit UpdateModel(UpdateController& controller);

    [[nodiscard]] bool isBannerShown() const;
    [[nodiscard]] QString headline() const;
    void hideBanner() { change(m_dismissedThisLaunch, true); }
    void installNow();

    [[nodiscard]] bool isSheetShown() const { return m_status.phase != UpdateStatus::Phase::idle; }
    [[nodiscard]] UpdateSheetContent sheet() const;
    [[nodiscard]] std::optional<int> percent() const { return m_status.percent; }
    void closeSheet();

private:
    UpdateController& m_controller;
    UpdateStatus m_status;
    bool m_dismissedThisLaunch = false;
};

}
