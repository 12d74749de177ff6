/// Walks the user through repairing Bluetooth printing. Opened by the main window's banner and by the Tools tab.
#pragma once

#include "ui/guides/model/BluetoothFixGuideModel.h"

#include <QDialog>

namespace corvane {

class BluetoothFixGuideSheet : public QDialog {
public:
    BluetoothFixGuideSheet(AppServices services, BluetoothFixTarget target);
    ~BluetoothFixGuideSheet() override;

private:
    using Step = BluetoothFixGuideModel::Step;

    QLayout* header() const;
    QWidget* statusStrip();
    QWidget* steps();
    QLayout* step(Step which, QLayout* controls);
    QLayout* doneBox(Step which);
    QLayout* settingsControls();
    QLayout* setUpControls();
    QLayout* identifyControls();
    QWidget* finishedBox();
    QLayout* footer();

    /// Shows the widget only while `isShown` says so.
    QWidget* shownWhile(QWidget* widget, std::function<bool()> isShown);

    const std::shared_ptr<BluetoothFixGuideModel> m_model;
    QList<std::pair<QWidget*, std::function<bool()>>> m_conditionalWidgets;
};

}
