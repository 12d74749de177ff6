/// The setup page's table of print queues, each with the button that opens its settings.
#pragma once

#include "ui/shell/PrinterTable.h"

namespace corvane {

class SetupPageModel;

class InstalledPrintersTable : public PrinterTable {
public:
    explicit InstalledPrintersTable(SetupPageModel& model);

protected:
    [[nodiscard]] PrinterRow* makeRow() override;

private:
    void refresh();

    SetupPageModel& m_model;
};

}
