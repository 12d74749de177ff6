/// Shows the one-pass set-up of a Bluetooth printer, which starts as soon as the sheet is made.
#pragma once

#include "ui/guides/model/BluetoothSetupModel.h"

#include <QDialog>

namespace corvane {

class BluetoothSetupSheet : public QDialog {
public:
    BluetoothSetupSheet(AppServices services, UnsetPrinter printer);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLayout* header();
    QLayout* printerBlock() const;
    QLayout* phaseBlock();

    const std::shared_ptr<BluetoothSetupModel> m_model;
};

}
