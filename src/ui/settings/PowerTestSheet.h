/// Explains the power-supply test and asks for the right label before it is printed.
#pragma once

#include "ui/settings/ToolSheet.h"

#include <memory>

namespace corvane {

class PowerSupplyTest;

class PowerTestSheet : public ToolSheet {
public:
    explicit PowerTestSheet(const std::shared_ptr<PowerSupplyTest>& model);
};

}
