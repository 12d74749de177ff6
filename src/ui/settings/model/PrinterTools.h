/// One of each of the things that a settings window can do to its printer, for the user's tiles and support's steps to
/// share. Only a bundle of pointers, passed and kept by value.
#pragma once

#include "ui/settings/model/BluetoothTools.h"
#include "ui/settings/model/CommandConsole.h"
#include "ui/settings/model/PowerSupplyTest.h"
#include "ui/settings/model/ProductReview.h"
#include "ui/settings/model/QueueTools.h"
#include "ui/settings/model/RawPrintModel.h"

namespace corvane {

struct PrinterTools {
    explicit PrinterTools(std::shared_ptr<MoreSettingsModel> model) : window(std::move(model)) {}

    const std::shared_ptr<MoreSettingsModel> window;
    const std::shared_ptr<CommandRouting> routing = std::make_shared<CommandRouting>(window);
    const std::shared_ptr<CommandConsole> console = std::make_shared<CommandConsole>(window, routing);
    const std::shared_ptr<RawPrintModel> rawPrint =
        std::make_shared<RawPrintModel>(window->target.services.runtime, routing);
    const std::shared_ptr<PowerSupplyTest> powerTest = std::make_shared<PowerSupplyTest>(window, routing);
    const std::shared_ptr<QueueTools> queue = std::make_shared<QueueTools>(window);
    const std::shared_ptr<BluetoothTools> bluetooth = std::make_shared<BluetoothTools>(window);
    const std::shared_ptr<ProductReview> review = std::make_shared<ProductReview>(window->target);
};

}
