#include "support/SnapshotFormats.h"

#include "core/Secrets.h"
#include "registry/PrinterLookupTable.h"

#include <QJsonArray>

namespace corvane {

namespace {

struct SetupTool {
    int number;
    char16_t serialEnding;
    const char* connectionType;
    QString PrinterLookupEntry::*enabled;
};

constexpr SetupTool setupTools[] = {
    {13, u'W', "WIFI", &PrinterLookupEntry::wifiEnabled},
    {14, u'E', "ETHERNET", &PrinterLookupEntry::ethernetEnabled},
    {15, u'P', "BLUETOOTH", &PrinterLookupEntry::bluetoothEnabled},
};

bool isSecretKey(const QString& key) {
    const QString lower = key.toLower();
    return lower.contains("password") || lower.contains("passphrase") || lower.endsWith("pin") ||
           lower.contains("pin:");
}

template <typename Printer>
QJsonObject identityOf(const Printer& printer, const DeviceValidation& devices) {
    return {
        {"serial", printer.serialNumber}, {"model", printer.model},  {"connection", printer.connectionType},
        {"mac", printer.macAddress},      {"ip", printer.ipAddress}, {"verified", printer.isVerifiedVelmora(devices)}};
}

}

QJsonObject toSnapshot(const InstalledPrinter& printer, const DeviceValidation& devices) {
    QJsonObject object = identityOf(printer, devices);
    object["displayName"] = printer.displayName;
    object["status"] = toString(printer.status);
    object["name"] = printer.name;
    return object;
}

QJsonObject toSnapshot(const UnsetPrinter& printer, const DeviceValidation& devices) {
    return identityOf(printer, devices);
}

QJsonObject toSnapshot(const QMap<QString, QString>& values) {
    QJsonObject object;
    for (const auto& [key, value] : values.asKeyValueRange())
        object[key] = value;
    return object;
}

QJsonObject toSnapshot(const ReconnectSheetInfo& state) {
    return {{"serial", state.serial},
            {"model", state.model},
            {"connection", state.connection},
            {"ip", state.ip},
            {"mac", state.mac},
            {"isFirstTimeSetup", state.isFirstTimeSetup},
            {"currentTab", state.currentTab}};
}

QJsonObject toSnapshot(const ReconnectUIState& state) {
    return {{"isWorking", state.isWorking},         {"workingMessage", state.workingMessage},
            {"isScanning", state.isScanning},       {"scannedSSIDs", QJsonArray::fromStringList(state.scannedSSIDs)},
            {"selectedSSID", state.selectedSSID},   {"resultShow", state.resultShow},
            {"resultSuccess", state.resultSuccess}, {"resultMessage", state.resultMessage}};
}

QJsonObject toSnapshot(const StaticDHCPUIState& state) {
    return {{"isDHCP", state.isDHCP},         {"staticIP", state.staticIP},
            {"subnetMask", state.subnetMask}, {"gateway", state.gateway},
            {"isLoading", state.isLoading},   {"loadingMessage", state.loadingMessage},
            {"loadFailed", state.loadFailed}, {"loadFailReason", state.loadFailReason},
            {"isSending", state.isSending},   {"sendingMessage", state.sendingMessage},
            {"alertOpen", state.alertOpen},   {"alertMessage", state.alertMessage}};
}

QJsonObject toSnapshot(const PingTabUIState& state) {
    return {{"pingIP", state.pingIP}, {"pingOutput", state.pingOutput}, {"isPinging", state.isPinging}};
}

QJsonObject toSnapshot(const CommandTabUIState& state) {
    return {{"commandText", state.commandText},
            {"commandResult", state.commandResult},
            {"isSendingCommand", state.isSendingCommand}};
}

QJsonObject toSnapshot(const SubsheetsUIState& state) {
    // Texts that can quote a report are redacted here: in JSON the log cannot tell where each line begins and ends.
    return {{"renameOpen", state.renameOpen},
            {"renameText", state.renameText},
            {"rawPrintOpen", state.rawPrintOpen},
            {"rawPrintText", Secrets::redactReport(state.rawPrintText)},
            {"rawPrintBusy", state.rawPrintBusy},
            {"rawPrintStatus", Secrets::redactReport(state.rawPrintStatus)},
            {"powerTestOpen", state.powerTestOpen},
            {"infoEditorKind", state.infoEditorKind ? QJsonValue(*state.infoEditorKind) : QJsonValue()},
            {"infoEditorValue", state.infoEditorValue},
            {"infoEditorCurrent", state.infoEditorCurrent},
            {"preflightAlertOpen", state.preflightAlertOpen},
            {"preflightTitle", state.preflightTitle},
            {"preflightMessage", state.preflightMessage},
            {"reviewOpen", state.reviewOpen},
            {"reviewStars", state.reviewStars},
            {"saveAlertOpen", state.saveAlertOpen},
            {"saveAlertMessage", Secrets::redactReport(state.saveAlertMessage)},
            {"resultAlertOpen", state.resultAlertOpen},
            {"resultAlertMessage", Secrets::redactReport(state.resultAlertMessage)},
            {"pendingEdits", toSnapshot(state.pendingEdits)}};
}

QJsonObject toSnapshot(const FirmwareUploadUIState& state) {
    return {
        {"open", state.open},
        {"serial", state.serial},
        {"model", state.model},
        {"connection", state.connection},
        {"fileName", state.fileName},
        {"fileSize", state.fileSize},
        {"transport", state.transport},
        {"isUploading", state.isUploading},
        {"bytesSent", state.bytesSent},
        {"totalBytes", state.totalBytes},
        {"finished", state.finished},
        {"success", state.success},
        {"statusMessage", state.statusMessage},
        {"logLines", QJsonArray::fromStringList(state.logLines.last(std::min<qsizetype>(state.logLines.size(), 200)))},
        {"showIPConfirm", state.showIPConfirm}};
}

QMap<QString, QString> redactSecrets(const QMap<QString, QString>& values) {
    QMap<QString, QString> redacted;
    for (const auto& [key, value] : values.asKeyValueRange()) {
        if (!value.isEmpty())
            redacted[key] = isSecretKey(key) ? "****" : Secrets::redactReport(value);
    }
    return redacted;
}

QList<int> disabledTools(const InstalledPrinter& printer, const std::optional<PrinterLookupEntry>& entry,
                         bool isSharedByAnother) {
    QList<int> disabled;
    if (printer.status != PrinterConnectionStatus::online)
        disabled = {2, 3, 6, 7, 9, 10, 11, 12};
    for (const SetupTool& tool : setupTools) {
        const bool isAvailable = printer.serialNumber.toUpper().endsWith(tool.serialEnding) ||
                                 printer.connectionType.toUpper() == tool.connectionType ||
                                 (entry && (*entry.*tool.enabled).toUpper() == u"YES");
        if (!isAvailable)
            disabled.append(tool.number);
    }
    for (const SetupTool& tool : setupTools) {
        if (isSharedByAnother && !disabled.contains(tool.number))
            disabled.append(tool.number);
    }
    return disabled;
}

}
