/*
 * Lays out one of two pages, chosen once at construction: a Wi-Fi page with an automatic and a
 * manual way to connect, or an Ethernet page with a single button. The widgets keep no state of
 * their own: edits and clicks go to the shared model, and observers registered beside each widget
 * copy the model's state back into it. The typed field, the network list and the password
 * therefore agree through the model alone.
 */
#include "ui/network/ConnectionSetupTab.h"

#include "core/Compose.h"
#include "platform/SystemWords.h"
#include "ui/network/SSIDDropdown.h"
#include "ui/network/SheetFooter.h"
#include "ui/network/model/ConnectionSetupModel.h"
#include "ui/widgets/Card.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Symbol.h"

#include <QScrollArea>

namespace corvane {

namespace {

constexpr int fieldWidth = 250;
constexpr int cardMargin = 14;
const Button::Look primary{.kind = Button::Kind::primary};

// The fixed width makes the SSID and password fields start at the same x, whatever the length of
// their captions.
Label* fieldLabel(const QString& text) {
    auto* label = new Label(text, Type::body.medium());
    label->setFixedWidth(74);
    return label;
}

}

ConnectionSetupTab::ConnectionSetupTab(std::shared_ptr<ConnectionSetupModel> model, bool isWiFi)
    : m_model(std::move(model)) {
    // The widgets are made without a parent; installing the layout here hands them to this tab,
    // which then deletes them with itself.
    setLayout(isWiFi ? makeWiFiOptions() : makeEthernetOptions());
}

QLayout* ConnectionSetupTab::makeWiFiOptions() {
    QScrollArea* options =
        scrolling(column({makeAutoConnect(), makeManualConnect(), stretch}, {.spacing = 12, .margins = sheetMargin}));
    // Keeps the scroll area itself out of the Tab order, so that the keyboard goes from one
    // control to the next.
    options->setFocusPolicy(Qt::NoFocus);
    return withFooter(options, {stretch, closeButton([this] { m_model->dismiss(); })});
}

QLayout* ConnectionSetupTab::makeEthernetOptions() {
    auto* start = new Button("Automatically setup printer for ethernet connected network", primary,
                             [this] { m_model->autoReconnectEthernet(); });
    return column({new Card(row({start, stretch}, {.margins = cardMargin})), stretch}, {.margins = sheetMargin});
}

QWidget* ConnectionSetupTab::makeAutoConnect() {
    auto* start =
        new Button(ConnectionSetupModel::autoConnectTitle(), primary, [this] { m_model->autoReconnectWiFi(); });
    auto* advice = new Label(SystemWords::here().wifiPasswordWithheld, Type::caption, Tone::secondary);
    auto* notice = new Card(row({new Symbol("exclamationmark.triangle.fill", 14, Tone::yellow), {advice->wrapped(), 1}},
                                {.spacing = 6, .margins = 8}),
                            CardLook::tinted(Tone::yellow));
    auto* card =
        new Card(column({new Label("Option 1 — Auto Connect", Type::headline), start,
                         new Label(compose("Uses the same SSID and password as this {}.", SystemWords::here().computer),
                                   Type::callout, Tone::secondary),
                         notice},
                        {.margins = cardMargin}));
    observe(*m_model, this, [=, this] { notice->setVisible(m_model->sequoiaNotice()); });
    return card;
}

QWidget* ConnectionSetupTab::makeManualConnect() {
    auto* start = new Button("Connect", {.kind = Button::Kind::primary, .tone = Tone::velmoraSuccess},
                             [this] { m_model->manualReconnectWiFi(); });
    observe(*m_model, this, [=, this] { start->setEnabled(m_model->canConnect()); });
    return new Card(
        column({new Label("Option 2 — Manual Connect", Type::headline), makeNetworkRow(), makePasswordRow(), start},
               {.spacing = 10, .margins = cardMargin}));
}

// The text field and the drop-down are two editors of one value, since both report to
// `setSelectedSSID`. They share a box of fixed width, so that swapping one for the other does not
// move the scan button.
QLayout* ConnectionSetupTab::makeNetworkRow() {
    const auto choose = [this](const QString& ssid) { m_model->setSelectedSSID(ssid); };
    auto* typed = new TextField("Enter SSID", choose);
    auto* listed = new SSIDDropdown(choose);
    auto* scan = new Button("Scan", primary, [this] { m_model->scanWiFiNetworks(); });
    QWidget* name = group(row({typed, listed}));
    name->setFixedWidth(fieldWidth);

    observe(*m_model, this, [=, this] {
        // Both are filled, the hidden one too, so that the swap below keeps the chosen name.
        typed->display(m_model->selectedSSID());
        listed->display(m_model->scannedSSIDs(), m_model->selectedSSID());
        // The two conditions are opposites, so exactly one editor shows: no scanned names gives
        // the typed field, three names give the list.
        typed->setVisible(m_model->scannedSSIDs().isEmpty());
        listed->setVisible(!m_model->scannedSSIDs().isEmpty());
        scan->setText(m_model->isScanning() ? "Scanning..." : "Scan");
        scan->setEnabled(m_model->canScan());
        // Later, when the list has been laid out and the pop-up knows where to go.
        const auto popUp = [=, this] {
            // Visibility is asked first, so the model's request is not taken on behalf of a list
            // that is hidden, by itself or with the whole tab.
            if (listed->isVisible() && m_model->takeOpenSSIDDropdown())
                listed->showPopup();
        };
        // A queued call runs once control is back in the event loop. With `listed` as its context,
        // Qt drops the call if the list is destroyed before then.
        QMetaObject::invokeMethod(listed, popUp, Qt::QueuedConnection);
    });
    return row({fieldLabel("SSID:"), name, scan, stretch});
}

QLayout* ConnectionSetupTab::makePasswordRow() {
    auto* password = new TextField("Password", [this](const QString& text) { m_model->setWifiPassword(text); });
    password->setFixedWidth(fieldWidth);
    connect(password, &QLineEdit::returnPressed, this, [this] { m_model->manualReconnectWiFi(); });
    // Made without text or look: the observer below sets its symbol, which changes with the echo
    // mode.
    auto* reveal = new Button({}, [this] { m_model->toggleShowPassword(); });

    observe(*m_model, this, [=, this] {
        const bool isShown = m_model->showPassword();
        password->setEchoMode(isShown ? QLineEdit::Normal : QLineEdit::Password);
        password->display(m_model->wifiPassword());
        reveal->setLook(
            {.kind = Button::Kind::borderless, .symbol = isShown ? "eye.slash" : "eye", .tone = Tone::secondary});
        // The button shows only a symbol, so this name is what a screen reader has to read out,
        // and it has to change along with the symbol.
        reveal->setAccessibleName(isShown ? "Hide password" : "Show password");
    });
    return row({fieldLabel("Password:"), password, reveal, stretch});
}

}
