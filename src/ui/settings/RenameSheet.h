/// Asks for a printer's new display name.
#pragma once

#include "ui/settings/ToolSheet.h"

#include <memory>

namespace corvane {

class QueueTools;

class RenameSheet : public ToolSheet {
public:
    explicit RenameSheet(const std::shared_ptr<QueueTools>& model);
};

}
