/// Sends printer code that is typed, pasted, picked or dropped straight to the printer.
#pragma once

#include "ui/settings/ToolSheet.h"

#include <memory>

namespace corvane {

class RawPrintModel;

class RawPrintSheet : public ToolSheet {
public:
    explicit RawPrintSheet(std::shared_ptr<RawPrintModel> model);

private:
    [[nodiscard]] QWidget* makeHelpRow();
    void pickFiles();

    const std::shared_ptr<RawPrintModel> m_model;
};

}
