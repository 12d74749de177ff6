/*
 * Lays a header, a tab bar and three stacked pages over one PrinterToolModel. Labels and fields
 * that change are filled by observers which read the model again, while clicks and typed text go
 * to the model as calls. The widgets therefore never update one another directly. The view's own
 * state is small: the header remembers the list of printers it last put in its picker.
 */
#include "ui/pages/PrinterToolView.h"

#include "core/Compose.h"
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

using SubTab = PrinterToolModel::SubTab;

namespace {

constexpr char dotSymbol[] = "circle.fill";

QLayout* titled(const QString& title, QWidget* content) {
    return column({new Label(title, Type::caption, Tone::secondary), content}, {.spacing = 4});
}

Symbol* makeDot(bool isOn) {
    return new Symbol(dotSymbol, 8, isOn ? Tone::velmoraOnline : Tone::velmoraOffline);
}

void light(Symbol* dot, bool isOn) {
    dot->setSymbol(dotSymbol, isOn ? Tone::velmoraOnline : Tone::velmoraOffline);
}

QLayout* infoRow(const QString& title, QWidget* value) {
    return row({Label::inColumn(title, 120), value, stretch});
}

}

PrinterToolView::PrinterToolView(AppServices services) : m_model(std::make_shared<PrinterToolModel>(services)) {
    auto* tabs = new QStackedWidget;
    // One number selects the page, the tab bar's segment and the SubTab, so this order, the titles
    // below and the values of SubTab have to agree.
    for (QWidget* tab : {makeSettingsTab(), makeNetworkTab(), makeCommandTab()})
        tabs->addWidget(tab);
    auto* tabBar = new SegmentedControl({"Settings", "Network", "Command"},
                                        [this](int index) { m_model->selectSubTab(SubTab(index)); });
    observe(*m_model, this, [=, this] {
        tabBar->select(int(m_model->selectedSubTab()));
        tabs->setCurrentIndex(int(m_model->selectedSubTab()));
    });
    setLayout(column({makeHeader(), divider(), tabBar, {tabs, 1}}, {.spacing = 12, .margins = 16}));
}

void PrinterToolView::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, as when a minimised window is restored. The
    // page was already in use then, so the model is not told that it appeared.
    if (!event->spontaneous())
        m_model->appeared();
}

QLayout* PrinterToolView::makeHeader() {
    auto* picker = new QComboBox;
    picker->setAccessibleName("USB Printer");
    picker->setFixedWidth(250);
    // textActivated is emitted only when the user picks an entry. The clearing and refilling done
    // by the observer below therefore never select a printer in the model.
    connect(picker, &QComboBox::textActivated, m_model.get(), &PrinterToolModel::selectPrinter);
    Symbol* dot = makeDot(false);
    auto* status = new Label({}, Type::callout);

    observe(*m_model, this, [=, this, listed = QStringList()]() mutable {
        // std::exchange keeps the new list in the lambda and returns the old one, so the picker is
        // refilled only when the choices differ. Refilling on every change of the model would
        // disturb a list that the user has open.
        if (std::exchange(listed, m_model->choices()) != m_model->choices()) {
            picker->clear();
            picker->addItems(listed);
        }
        // After a refill the first entry is current. If a second printer is listed ahead of the
        // selected one, this puts the selection back on the right name.
        picker->setCurrentText(m_model->selectedPrinter());
        status->setText(m_model->status());
        light(dot, m_model->statusIsOn());
    });
    return row({new Label("USB Printer:", Type::callout, Tone::secondary), picker, stretch,
                row({dot, status}, {.spacing = 4})});
}

QWidget* PrinterToolView::makeSettingsTab() {
    constexpr TextStyle address = Type::caption.monospaced();
    // When `spreads` is true, a stretch goes between neighbours but not before the first: five
    // values get four stretches and fill the card's width. Otherwise a single stretch at the end
    // keeps the values together on the left.
    const auto panel = [this](std::initializer_list<Shown> values, bool spreads) {
        QHBoxLayout* columns = row({}, {.spacing = 20, .margins = 12});
        for (const Shown& shown : values) {
            if (spreads && columns->count() > 0)
                columns->addStretch(1);
            columns->addLayout(makeValue(shown));
        }
        if (!spreads)
            columns->addStretch(1);
        return new Card(columns);
    };

    // Each entry gives a title, a report key and a style, then optionally a fallback and whether
    // the text can be selected. What is left out takes the defaults of Shown, so Speed shows a
    // dash while its value is missing, whereas Firmware shows “Unknown”.
    QScrollArea* area = scrolling(
        column({panel({{"Serial Number", "Serial", Type::body.monospaced(), "Unknown", true},
                       {"Firmware", "Firmware", Type::body, "Unknown"},
                       {"Checksum", "Checksum", Type::body, "Unknown"},
                       {"Speed", "Speed", Type::body},
                       {"Darkness", "Darkness", Type::body}},
                      true),
                divider(), new Label("Network & Connectivity", Type::headline),
                panel({{"Ethernet MAC", "EthernetMAC", address, "—", true},
                       {"WiFi MAC", "WiFiMAC", address, "—", true},
                       {"WiFi IP", "WiFiIP", address, "—", true},
                       {"Bluetooth MAC", "BluetoothMAC", address, "—", true},
                       {"BT PIN", "BluetoothPIN", address}},
                      false),
                row({makeLink("Ethernet", "EthernetActive"), makeLink("WiFi", "WiFiActive"), stretch}, {.spacing = 20}),
                divider(), new Label("Label Configuration", Type::headline),
                row({makeLabelType(), makePaperField("Height"), makePaperField("Width"),
                     makeValue({"Gap Size", "GapSizeInches", Type::callout}),
                     makeValue({"Gap Offset", "GapOffset", Type::callout}), stretch},
                    {.spacing = 20}),
                stretch},
               {.spacing = 14, .margins = 10}));
    // With the bar always present, the width left for the content does not change when its height
    // outgrows the page.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return area;
}

QLayout* PrinterToolView::makeValue(const Shown& shown) {
    auto* value = new Label({}, shown.style);
    if (shown.isSelectable)
        value->selectable();
    // The capture copies the whole Shown, although it came by reference. This is needed because
    // the panels pass entries of a temporary list that is gone once the page is built, while the
    // observer goes on using the key and fallback.
    observe(*m_model, this, [=, this] { value->setText(m_model->value(shown.key, shown.fallback)); });
    return titled(shown.title, value);
}

QLayout* PrinterToolView::makeLink(const QString& title, const QString& key) {
    Symbol* dot = makeDot(false);
    auto* text = new Label({}, Type::caption);
    // The text shows the reported value as it is, with a dash for none. Whether the dot is lit is
    // the model's reading of the same key, so the view does not interpret the text itself.
    observe(*m_model, this, [=, this] {
        text->setText(title + ": " + m_model->value(key, "—"));
        light(dot, m_model->linkIsActive(key));
    });
    return row({dot, text}, {.spacing = 6});
}

QLayout* PrinterToolView::makeLabelType() {
    auto* picker = new QComboBox;
    picker->setAccessibleName("Label Type");
    picker->setFixedWidth(200);
    // The entry's text is for display and its data is the type itself. Edits and look-ups use the
    // data, so a type that is shown as a dash is still stored unchanged.
    for (const QString& type : PrinterToolModel::labelTypes)
        picker->addItem(orDash(type), type);
    connect(picker, &QComboBox::activated, this,
            [=, this] { m_model->edit("LabelType", picker->currentData().toString()); });
    // A type that is not in the list makes findData return -1, which leaves the picker without a
    // selection instead of showing a wrong type.
    observe(*m_model, this, [=, this] { picker->setCurrentIndex(picker->findData(m_model->value("LabelType", ""))); });
    return titled(picker->accessibleName(), picker);
}

// `dimension` is both the visible word and the second half of the report key: “Height” reads and
// edits “PaperHeight”. Changing the word for display would also change the key.
QLayout* PrinterToolView::makePaperField(const QString& dimension) {
    const QString key = "Paper" + dimension;
    auto* field = new TextField(dimension, [=, this](const QString& text) { m_model->edit(key, text); });
    field->setFixedWidth(100);
    observe(*m_model, this, [=, this] { field->display(m_model->value(key, {})); });
    return titled(compose("Paper {} (inches)", dimension), field);
}

QWidget* PrinterToolView::makeNetworkTab() {
    auto* connection = new Label;
    // Grouped into a widget of its own because a layout cannot be hidden, and the observer below
    // shows or hides this block as a whole.
    QWidget* details =
        group(column({new Label("This printer supports network connectivity.", Type::body, Tone::secondary),
                      new Card(column({new Label("Network Information", Type::callout.semibold()),
                                       infoRow("Connection Type", connection),
                                       infoRow("IP Address", new Label("Query via ALLCONFIG"))},
                                      {.spacing = 8, .margins = 12}))},
                     {.spacing = 12}));
    auto* notice = new Card(row({new Symbol("info.circle", 16, Tone::blue),
                                 new Label("Network settings are only available for WiFi (W) and Ethernet (E) models.",
                                           Type::body, Tone::secondary),
                                 stretch},
                                {.margins = 12}),
                            CardLook{.radius = 6});

    // Exactly one of the two blocks is visible: the details when the model names a connection, the
    // notice when it has none.
    observe(*m_model, this, [=, this] {
        const std::optional<QString> type = m_model->networkConnection();
        connection->setText(type.value_or(QString()));
        details->setVisible(type.has_value());
        notice->setVisible(!type);
    });
    return group(column({new Label("Network Settings", Type::headline), details, notice, stretch}, {.spacing = 12}));
}

QWidget* PrinterToolView::makeCommandTab() {
    auto* input =
        new TextArea([this](const QString& text) { m_model->setCommandInput(text); }, Type::body.monospaced());
    input->setAccessibleName("Command");
    input->setFixedHeight(120);
    auto* results = new TextArea({}, Type::body.monospaced());
    results->setAccessibleName("Results");
    results->document()->setDocumentMargin(8);
    // Typed text goes to the model and comes back through here, so a command that is changed in
    // the model also appears in the input area.
    observe(*m_model, this, [=, this] {
        input->display(m_model->commandInput());
        results->display(m_model->commandResult());
    });

    // sendCommand takes no text, because each edit has already reached the model through
    // setCommandInput.
    auto* send = new Button("Send Command", {.kind = Button::Kind::primary}, [this] { m_model->sendCommand(); });
    return group(column({new Label("Send Commands", Type::headline),
                         input,
                         row({send, stretch, new Button("Clear Results", [this] { m_model->clearResults(); })}),
                         new Label("Results:", Type::callout.semibold()),
                         {results, 1}},
                        {.spacing = 12}));
}

}
