#include "ui/pages/PrinterToolView.h"

#include "core/Text.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Card.h"
#include "ui/widgets/Fields.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/SegmentedControl.h"
#include "ui/widgets/Symbol.h"

#include <QComboBox>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>

namespace corvane {

namespace {

QLayout* titled(const QString& title, QWidget* content) {
    return column({new Label(title, Type::caption, Tone::secondary), {content, 1}}, {.spacing = 4});
}

Symbol* makeDot() {
    return new Symbol("circle.fill", 10);
}

void light(Symbol* dot, bool isOn) {
    dot->setSymbol(dot->name(), isOn ? Tone::velmoraOnline : Tone::velmoraOffline);
}

QLayout* infoRow(const QString& title, Label* value) {
    return row({Label::inColumn(title, 120), value, stretch});
}

}

PrinterToolView::PrinterToolView(AppServices services) : m_model(std::make_shared<PrinterToolModel>(services)) {
    auto* tabs = new QStackedWidget;
    for (QWidget* tab : {makeSettingsTab(), makeNetworkTab(), makeCommandTab()})
        tabs->addWidget(tab);
    auto* tabBar =
        new SegmentedControl({"Settings", "Network", "Command"}, [tabs](int index) { tabs->setCurrentIndex(index); });
    setLayout(column({makeHeader(), divider(), tabBar, {tabs, 1}}, {.spacing = 12, .margins = 16}));
}

void PrinterToolView::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        m_model->appeared();
}

QLayout* PrinterToolView::makeHeader() {
    auto* picker = new QComboBox;
    picker->setAccessibleName("USB Printer");
    picker->setFixedWidth(250);
    connect(picker, &QComboBox::textActivated, m_model.get(), &PrinterToolModel::selectPrinter);
    Symbol* dot = makeDot();
    auto* status = new Label({}, Type::callout);

    observe(*m_model, this, [=, this, listed = QStringList()]() mutable {
        if (std::exchange(listed, m_model->choices()) != m_model->choices()) {
            picker->clear();
            picker->addItems(listed);
        }
        picker->setCurrentText(m_model->selectedPrinter());
        status->setText(m_model->status());
        light(dot, m_model->status() == "On");
    });
    return row({new Label("USB Printer:", Type::callout, Tone::secondary), picker, stretch,
                row({dot, status}, {.spacing = 4})});
}

QWidget* PrinterToolView::makeSettingsTab() {
    constexpr TextStyle address = Type::caption.monospaced();
    return scrolling(
        column({makePanel({{"Serial Number", "Serial", Type::body.monospaced(), "Unknown"},
                           {"Firmware", "Firmware", Type::body, "Unknown"},
                           {"Checksum", "Checksum", Type::body, "Unknown"},
                           {"Speed", "Speed", Type::body},
                           {"Darkness", "Darkness", Type::body}}),
                divider(), new Label("Network & Connectivity", Type::headline),
                makePanel({{"Ethernet MAC", "EthernetMAC", address},
                           {"WiFi MAC", "WiFiMAC", address},
                           {"WiFi IP", "WiFiIP", address},
                           {"Bluetooth MAC", "BluetoothMAC", address},
                           {"BT PIN", "BluetoothPIN", address}}),
                row({makeLink("Ethernet", "EthernetActive"), makeLink("WiFi", "WiFiActive"), stretch}, {.spacing = 20}),
                divider(), new Label("Label Configuration", Type::headline),
                row({makeLabelType(), makePaperField("Height"), makePaperField("Width"),
                     makeValue({"Gap Size", "GapSizeInches", Type::callout}),
                     makeValue({"Gap Offset", "GapOffset", Type::callout}), stretch},
                    {.spacing = 20}),
                stretch},
               {.spacing = 14, .margins = {0, 4}}));
}

QLayout* PrinterToolView::makeValue(const Shown& shown) {
    auto* value = new Label({}, shown.style);
    if (shown.style.isMonospaced && shown.key != QLatin1String("BluetoothPIN"))
        value->selectable();
    observe(*m_model, this, [=, this] { value->setText(m_model->value(shown.key, shown.fallback)); });
    return titled(shown.title, value);
}

QWidget* PrinterToolView::makePanel(std::initializer_list<Shown> values) {
    QHBoxLayout* columns = row({}, {.spacing = 20, .margins = 12});
    for (const Shown& shown : values)
        columns->addLayout(makeValue(shown), 1);
    return new Card(columns);
}

QLayout* PrinterToolView::makeLink(const QString& title, const QString& key) {
    Symbol* dot = makeDot();
    auto* text = new Label({}, Type::caption);
    observe(*m_model, this, [=, this] {
        const QString state = m_model->value(key, "—");
        text->setText(title + ": " + state);
        light(dot, state == "YES");
    });
    return row({dot, text}, {.spacing = 6});
}

QLayout* PrinterToolView::makeLabelType() {
    auto* picker = new QComboBox;
    picker->setAccessibleName("Label Type");
    picker->setFixedWidth(200);
    for (const QString type : {"", "GAP", "BLACK MARK", "CONTINUOUS (T)"})
        picker->addItem(orDash(type), type);
    connect(picker, &QComboBox::activated, this,
            [=, this] { m_model->edit("LabelType", picker->currentData().toString()); });
    observe(*m_model, this, [=, this] { picker->setCurrentIndex(picker->findData(m_model->value("LabelType", ""))); });
    return titled(picker->accessibleName(), picker);
}

QLayout* PrinterToolView::makePaperField(const QString& dimension) {
    const QString key = "Paper" + dimension;
    auto* field = new TextField(dimension, [=, this](const QString& text) { m_model->edit(key, text); });
    field->setFixedWidth(100);
    observe(*m_model, this, [=, this] { field->display(m_model->value(key, {})); });
    return titled("Paper " + dimension + " (inches)", field);
}

QWidget* PrinterToolView::makeNetworkTab() {
    auto* connection = new Label;
    QWidget* details =
        group(column({new Label("This printer supports network connectivity.", Type::body, Tone::secondary),
                      new Card(column({new Label("Network Information", Type::callout.semibold()),
                                       infoRow("Connection Type", connection),
                                       infoRow("IP Address", new Label("Query via ALLCONFIG"))},
                                      {.margins = 12}))},
                     {.spacing = 12}));
    auto* notice = new Card(row({new Symbol("info.circle", 16, Tone::blue),
                                 new Label("Network settings are only available for WiFi (W) and Ethernet (E) models.",
                                           Type::body, Tone::secondary),
                                 stretch},
                                {.margins = 12}));
    QWidget* tab =
        group(column({new Label("Network Settings", Type::headline), details, notice, stretch}, {.spacing = 12}));

    observe(*m_model, this, [=, this] {
        const std::optional<QString> type = m_model->networkConnection();
        connection->setText(type.value_or(QString()));
        details->setVisible(type.has_value());
        notice->setVisible(!type);
    });
    return tab;
}

QWidget* PrinterToolView::makeCommandTab() {
    auto* input = new TextArea([](const QString&) {}, Type::body.monospaced());
    input->setFixedHeight(120);
    auto* results = new TextArea({}, Type::body.monospaced());
    observe(*m_model, this, [=, this] { results->display(m_model->commandResult()); });

    auto* send = new Button("Send Command", {.kind = Button::Kind::primary},
                            [=, this] { m_model->sendCommand(input->toPlainText()); });
    return group(column({new Label("Send Commands", Type::headline),
                         input,
                         row({send, stretch, new Button("Clear Results", [this] { m_model->clearResults(); })}),
                         new Label("Results:", Type::callout.semibold()),
                         {results, 1}},
                        {.spacing = 12}));
}

}
