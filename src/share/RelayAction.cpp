/*
 * Maps an action's id to printer bytes by comparing it with the header's constants, while ids and
 * titles come from the `controls` table. A row added to `controls` therefore shows up in
 * `controlIDs` and `title` at once, but `names` and `payload` need their own entry for it.
 */
#include "share/RelayAction.h"

#include "link/PrinterCommands.h"
#include "share/PowerTestLabel.h"

namespace corvane {

namespace {

QByteArray line(const char* command) {
    return QByteArray(command) + "\r\n";
}

std::optional<QByteArray> calibration(const QString& mode) {
    for (const auto& row : RelayAction::calibrateModes) {
        if (mode == row.mode)
            return line(row.command);
    }
    return std::nullopt;
}

}

std::set<QString> RelayAction::controlIDs() {
    std::set<QString> ids;
    for (const Control& control : controls)
        ids.insert(control.id);
    return ids;
}

QStringList RelayAction::names() {
    return {calibrate, printConfig, identify, powerTest, restart};
}

QString RelayAction::title(const QString& id) {
    for (const Control& control : controls) {
        if (id == control.id)
            return control.title;
    }
    return id;
}

std::optional<QByteArray> RelayAction::payload(const QString& action, const std::optional<QString>& mode, int dpi) {
    // Only a missing mode gets the default, the first row: it sends "AUTODETECT" and a line end. A
    // mode that is given but matches no row yields nothing.
    if (action == calibrate)
        return calibration(mode.value_or(calibrateModes.front().mode));
    if (action == printConfig)
        return line(printConfigCommand);
    if (action == identify)
        return identifyPrinterSequence().toUtf8();
    if (action == restart)
        return restartCommand();
    if (action == powerTest)
        return PowerTestLabel::load(dpi);
    return std::nullopt;
}

}
