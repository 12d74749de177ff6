#include "ui/settings/model/RemoteToolSteps.h"

#include "core/Compose.h"
#include "core/Json.h"
#include "ui/settings/model/NetworkPreflight.h"
#include "ui/settings/model/PrinterTools.h"
#include "ui/settings/model/RemoteStepTable.h"
#include "ui/settings/model/SampleLabels.h"

namespace corvane {

namespace {

using Tools = const PrinterTools&;
using Step = const RemoteStep&;
using Interface = MoreSettingsModel::Interface;
using NetworkPreflight::preflightAndOpenSetup;

/// An empty text clears the field.
QString textToSet(Step step, const QString& present, const char* key = "text") {
    return step.parameters[key].toString(present);
}

/// An empty text means the one that is in the field.
QString textToCommit(Step step, const QString& present) {
    const QString text = step.parameters["text"].toString();
    return text.isEmpty() ? present : text;
}

bool hasQueueToRename(Tools tools, Step step) {
    if (!tools.window->target.isDriverlessBluetooth())
        return true;
    logRemoteStep(LogLevel::warn, compose("Remote {} ignored — driver-less Bluetooth has no queue.", step.action));
    return false;
}

void openRename(Tools tools, Step step) {
    if (hasQueueToRename(tools, step))
        tools.queue->openRename();
}

void commitRename(Tools tools, Step step) {
    if (!hasQueueToRename(tools, step))
        return;
    tools.queue->setRenameText(textToCommit(step, tools.queue->renameText()));
    if (const QString name = tools.queue->renameText().trimmed(); !name.isEmpty())
        tools.queue->renamePrinter(name);
    else
        logRemoteStep(LogLevel::warn, "Remote rename-commit with empty name — ignored.");
}

void commitRawPrint(Tools tools, Step step) {
    tools.rawPrint->setText(textToCommit(step, tools.rawPrint->text()));
    tools.rawPrint->sendRawPrintText();
}

void cancelRawPrint(Tools tools, Step) {
    if (!tools.rawPrint->isBusy())
        tools.rawPrint->setShown(false);
}

void setUpBluetooth(Tools tools, Step) {
    Logger::milestone(LogCategory::support, remoteStepModule, "Support started Bluetooth setup (Set Up & Connect).");
    tools.bluetooth->bluetoothSetupFromTools();
}

void repairBluetooth(Tools tools, Step) {
    Logger::milestone(LogCategory::support, remoteStepModule, "Support started Bluetooth repair (Repair Connection).");
    tools.bluetooth->repairBluetoothFromTools();
}

/// Support cannot see the browser, so an alert says that it has opened; where nothing opened it, the window's own
/// alert says so instead.
QCoro::Task<> openSample(std::shared_ptr<MoreSettingsModel> window, QString resource, QString title) {
    if (co_await SampleLabels::openSamplePDFInBrowser(window, resource))
        window->edits->showSaveAlert(title + " is opened in customer's default browser.");
}

constexpr RemoteStepRow<PrinterTools> toolSteps[] = {
    {"rename", openRename},
    {"rename-set-text",
     [](Tools tools, Step step) { tools.queue->setRenameText(textToSet(step, tools.queue->renameText())); }},
    {"rename-commit", commitRename},
    {"rename-cancel", [](Tools tools, Step) { tools.queue->closeRename(); }},

    {"raw-print", [](Tools tools, Step) { tools.rawPrint->setShown(true); }},
    {"raw-print-set-text",
     [](Tools tools, Step step) { tools.rawPrint->setText(textToSet(step, tools.rawPrint->text())); }},
    {"raw-print-commit", commitRawPrint},
    {"raw-print-cancel", cancelRawPrint},

    {"power-test", [](Tools tools, Step) { tools.powerTest->setShown(true); }},
    {"power-test-print", [](Tools tools, Step) { tools.powerTest->runPowerSupplyTest(); }},
    {"power-test-cancel", [](Tools tools, Step) { tools.powerTest->setShown(false); }},

    {"wifi-setup", [](Tools tools, Step) { preflightAndOpenSetup(tools.window, Interface::wifi); }},
    {"ethernet-setup", [](Tools tools, Step) { preflightAndOpenSetup(tools.window, Interface::ethernet); }},
    {"bluetooth-setup", setUpBluetooth},
    {"bluetooth-repair", repairBluetooth},
    {"firmware-upload", [](Tools tools, Step) { tools.window->uploadFirmware(); }},

    {"print-sample-4x6", [](Tools tools, Step) { openSample(tools.window, SampleLabels::large, "Sample label"); }},
    {"print-sample-225",
     [](Tools tools, Step) { openSample(tools.window, SampleLabels::small, "Sample label (2.25×1.25\")"); }},

    {"leave-review", [](Tools tools, Step) { tools.review->open(); }},
    {"review-pick-stars",
     [](Tools tools, Step step) { tools.review->pickStars(Json::as<int>(step.parameters["stars"]).value_or(0)); }},
    {"review-cancel", [](Tools tools, Step) { tools.review->close(); }},

    {"label-size", [](Tools tools, Step) { tools.window->setShowLabelSize(true); }},
    {"label-size-close", [](Tools tools, Step) { tools.window->setShowLabelSize(false); }},

    {"preflight-dismiss", [](Tools tools, Step) { tools.window->preflightAlert.dismiss(); }},
    {"save-alert-dismiss", [](Tools tools, Step) { tools.window->edits->saveAlert.dismiss(); }},
    {"result-alert-dismiss", [](Tools tools, Step) { tools.window->resultAlert.dismiss(); }},
};

constexpr RemoteStepRow<PrinterTools> commandSteps[] = {
    {"command:set-text",
     [](Tools tools, Step step) {
         tools.console->setCommandText(textToSet(step, tools.console->commandText(), "value"));
     }},
    {"command:clear", [](Tools tools, Step) { tools.console->clear(); }},
};

}

void handleSubsheetRemoteAction(const PrinterTools& tools, const RemoteStep& step) {
    performRemoteStep(toolSteps, tools, step);
}

void handleRemoteCommandAction(const PrinterTools& tools, const RemoteStep& step) {
    performRemoteStep(commandSteps, tools, step);
}

}
