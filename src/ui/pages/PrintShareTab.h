/// The settings window's Print Share tab: the switches of a printer that this computer's engine serves, or the reason
/// why there are none.
#pragma once

#include "ui/widgets/model/AppServices.h"

#include <QWidget>

#include <memory>

namespace corvane {

class PrintShareModel;

class PrintShareTab : public QWidget {
public:
    PrintShareTab(AppServices services, const QString& deviceURI);

    void followDeviceURI(const QString& deviceURI);

protected:
    void showEvent(QShowEvent* event) override;

private:
    [[nodiscard]] QWidget* makeNotice();
    [[nodiscard]] QWidget* makeShareControls();
    [[nodiscard]] QLayout* makeControlSwitches();

    const std::shared_ptr<PrintShareModel> m_model;
};

}
