/// The setup page's table of printers that were found but have no working queue, each with its Setup button.
#pragma once

#include "ui/shell/PrinterTable.h"

namespace corvane {

class SetupPageModel;

class UnsetPrintersTable : public PrinterTable {
public:
    explicit UnsetPrintersTable(SetupPageModel& model);

protected:
    [[nodiscard]] PrinterRow* makeRow() override;

private:
    void refresh();

    SetupPageModel& m_model;
    Label* m_bluetoothNotice;
};

}
