#include "ui/shell/InstalledPrintersTable.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "installer/DriverInstaller.h"
#include "inventory/ConnectionDisplay.h"
#include "ui/shell/CopyableText.h"
#include "ui/shell/model/SetupPageModel.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Spinner.h"
#include "ui/widgets/Symbol.h"
#include "ui/widgets/model/StatusLook.h"

namespace corvane {

namespace {

QList<TableColumn> columns() {
    return {{"Printer Name", 247}, {"Connection", 85},    {"IP Address", 120},    {"MAC Address", 140},
            {"Model", 65},         {"Status", 100, true}, {"Serial Number", 135}, {"Settings & Tools", 110, true}};
}

class InstalledRow : public PrinterRow {
public:
    explicit InstalledRow(SetupPageModel& model) : m_model(model) {
        m_spinner->setParent(m_settings);
        m_settings->setFixedSize(26, 26);
        m_spinner->move(5, 5);
        setCells(columns(),
                 {group(column({m_name, foreignNote(), m_subtitle}, {.spacing = 1})), m_connection, m_ip, m_mac,
                  m_printerModel, group(row({m_statusSymbol, m_status}, {.spacing = 5})), m_serial, m_settings},
                 m_stopNote);
    }

    void display(const InstalledPrinter& printer, bool isTinted) {
        m_printer = printer;
        const bool isVerified = printer.isVerifiedVelmora(m_model.services.runtime.configuration.devices);
        setLook({isTinted ? Tone::velmoraTableAlt : Tone::surface, isTinted ? 0.5 : 1, Tone::gray, 0.25, 6});
        setVerified(isVerified);

        m_name->setText(printer.displayName);
        setPlainToolTip(m_name, printer.displayName);
        m_subtitle->showText(printer.shareSubtitle.value_or(QString()));
        setPlainToolTip(m_subtitle, m_subtitle->text());
        m_connection->setText(connectionWord(printer.connectionType));
        m_ip->display(orDash(printer.displayIP.value_or(printer.ipAddress)));
        m_mac->display(
            orDash(printer.connectionType == "USB" ? QString() : printer.displayMAC.value_or(printer.macAddress)));
        m_printerModel->setText(printer.model);
        const StatusLook status = statusLook(printer);
        m_statusSymbol->setSymbol(status.symbol, status.tone);
        m_status->setText(status.word);
        m_status->setTone(status.tone);
        setPlainToolTip(m_status, status.detail);
        // Why CUPS holds its jobs, and who lets them go, belongs where the queue is seen.
        m_stopNote->showText(status.detail);
        m_serial->display(printer.serialNumber);
        displaySettingsButton(isVerified);
    }

private:
    void displaySettingsButton(bool isVerified) {
        const bool isOpening = m_model.isOpeningSettings(m_printer);
        m_spinner->setVisible(isOpening);
        m_settings->setLook(
            {.kind = Button::Kind::borderless, .symbol = isOpening ? "" : "gearshape", .style = Type::title3});
        m_settings->setEnabled(isVerified && !isOpening);
        m_settings->setAccessibleName("Settings: " + m_printer.displayName);
        setPlainToolTip(m_settings, !isVerified ? "Not a registered Velmora printer — settings disabled."
                                    : isOpening ? "Opening settings…"
                                                : "Settings & tools for this printer");
    }

    SetupPageModel& m_model;
    InstalledPrinter m_printer;

    Label* m_name = textCell();
    Label* m_subtitle = textCell(Type::caption2, Tone::secondary);
    Label* m_connection = textCell();
    CopyableText* m_ip = new CopyableText(m_model.services.runtime.clock);
    CopyableText* m_mac = new CopyableText(m_model.services.runtime.clock);
    Label* m_printerModel = textCell();
    Symbol* m_statusSymbol = new Symbol({}, 10);
    Label* m_status = new Label({}, Type::callout);
    Label* m_stopNote = (new Label({}, Type::caption, Tone::orange))->wrapped()->selectable();
    CopyableText* m_serial = new CopyableText(m_model.services.runtime.clock);
    Button* m_settings = new Button({}, [this] { m_model.openSettings(m_printer); });
    Spinner* m_spinner = new Spinner(16);
};

}

InstalledPrintersTable::InstalledPrintersTable(SetupPageModel& model)
    : PrinterTable(
          {.title = "Installed Printers",
           .columns = columns(),
           .emptySymbol = "info.circle",
           .emptyTone = Tone::blue,
           .emptyText = "No Velmora printers installed. Click 'Scan & Install All' to detect and install printers."}),
      m_model(model) {
    connect(&model.services.installer.state, &InstallerState::installedPrintersChanged, this,
            &InstalledPrintersTable::refresh);
    observe(model, this, [this] { refresh(); });
}

PrinterRow* InstalledPrintersTable::makeRow() {
    return new InstalledRow(m_model);
}

void InstalledPrintersTable::refresh() {
    const QList<InstalledPrinter> printers = m_model.services.installer.state.installedPrinters();
    setRowCount(printers.size(), compose("{} printer(s)", printers.size()));
    for (qsizetype position = 0; position < printers.size(); ++position)
        rowAt<InstalledRow>(position).display(printers[position], position % 2 == 1);
}

}
