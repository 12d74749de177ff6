/*
 * Lists the detected printers that still need setup, one row each, with a button that starts it.
 * When the installer's list changes, `refresh` sets the number of rows and has each row `display`
 * the printer at its position. Rows are reused by position, so a row can show another printer
 * after a refresh, and `display` has to set everything that depends on the printer.
 */
#include "ui/shell/UnsetPrintersTable.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "installer/DriverInstaller.h"
#include "ui/shell/model/SetupPageModel.h"
#include "ui/shell/model/SupportContent.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"

#include <algorithm>

namespace corvane {

namespace {

/// The columns that both tables have stand under each other.
QList<TableColumn> columns() {
    // The numbers are relative: they add up to 1002, so "Model" gets 247 of 1002 parts, about a
    // quarter of the width. `UnsetRow` has to pass its cells in this order.
    return {{"Model", 247},       {"Connection", 85},     {"IP Address", 120},
            {"MAC Address", 205}, {"Serial Number", 235}, {"", 110, true}};
}

// The tone is set both ways, because the same cell may have held a missing address before.
void showAddress(Label* cell, const QString& address) {
    cell->setText(orDash(address));
    cell->setTone(address.isEmpty() ? Tone::secondary : Tone::text);
}

class UnsetRow : public PrinterRow {
public:
    explicit UnsetRow(SetupPageModel& model) : m_model(model) {
        setLook({Tone::velmoraDiagnosisBg, 0.3, Tone::velmoraWarningText, 0.3, 6});
        // The labels already exist here, because member initialisers run before the constructor's
        // body. The note shares the serial number's cell, so it needs no column.
        setCells(columns(), {m_printerModel, m_connection, m_ip, m_mac,
                             group(column({m_serial, foreignNote()}, {.spacing = 1})), m_setup});
    }

    void display(const UnsetPrinter& printer) {
        m_printer = printer;
        const bool isVerified = printer.isVerifiedVelmora(m_model.services.runtime.configuration.devices);
        setVerified(isVerified);
        m_printerModel->setText(printer.model);
        m_connection->setText(printer.connectionType);
        showAddress(m_ip, printer.ipAddress);
        // For a USB printer the address is shown as missing, even if one is known.
        showAddress(m_mac, printer.connectionType == "USB" ? QString() : printer.macAddress);
        m_serial->setText(printer.serialNumber);
        m_setup->setEnabled(isVerified);
        setPlainToolTip(m_setup, isVerified ? "Run the Setup wizard for this printer."
                                            : "Not a registered Velmora printer — Setup disabled.");
    }

private:
    SetupPageModel& m_model;
    // The printer on show. The button reads it when pressed and passes on a copy, so it acts on
    // what the row displays at that moment.
    UnsetPrinter m_printer;

    Label* m_printerModel = textCell();
    Label* m_connection = textCell();
    Label* m_ip = textCell(Type::caption.monospaced());
    Label* m_mac = textCell(Type::caption.monospaced());
    Label* m_serial = textCell(Type::caption.monospaced());
    Button* m_setup = new Button("Setup", {.kind = Button::Kind::primary, .tone = Tone::velmoraSuccess},
                                 [this] { m_model.startSetup(UnsetPrinter(m_printer)); });
};

}

UnsetPrintersTable::UnsetPrintersTable(SetupPageModel& model)
    : PrinterTable({.title = "Printers Needing Setup",
                    .countTone = Tone::velmoraWarningText,
                    .columns = columns(),
                    .emptySymbol = "checkmark.circle",
                    .emptyTone = Tone::velmoraSuccess,
                    .emptyText = "All detected printers are installed."}),
      m_model(model),
      m_bluetoothNotice((new Label(SupportContent::bluetoothNotice, Type::caption2, Tone::secondary))->wrapped()) {
    m_bluetoothNotice->setContentsMargins(0, 4, 0, 0);
    // Goes under the rows, at the end of the column that the base class has laid out.
    layout()->addWidget(m_bluetoothNotice);
    connect(&model.services.installer.state, &InstallerState::unsetPrintersChanged, this, &UnsetPrintersTable::refresh);
    // Has to come last: it may call `makeRow`, which needs the base class finished and `m_model`
    // set.
    refresh();
}

PrinterRow* UnsetPrintersTable::makeRow() {
    return new UnsetRow(m_model);
}

void UnsetPrintersTable::refresh() {
    const QList<UnsetPrinter> printers = m_model.services.installer.state.unsetPrinters();
    setRowCount(printers.size(), printers.isEmpty() ? QString() : compose("{} detected", printers.size()));
    for (qsizetype position = 0; position < printers.size(); ++position)
        rowAt<UnsetRow>(position).display(printers[position]);
    // `any_of` is false for an empty list, so the notice is hidden when there are no rows.
    m_bluetoothNotice->setVisible(std::any_of(printers.begin(), printers.end(), needsBluetoothSetup));
}

}
