#include "ui/guides/BluetoothFixGuideSheet.h"

#include "core/Compose.h"
#include "platform/SystemWords.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Card.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Spinner.h"
#include "ui/widgets/Symbol.h"

#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>

namespace corvane {

namespace {

using IdentifyState = BluetoothFixGuideModel::IdentifyState;

const Button::Look small{.style = Type::callout};

class Chip : public Card {
public:
    Chip() { setLayout(row({m_symbol, m_text}, {.spacing = 5, .margins = {9, 4}})); }

    void present(const QString& text, Tone tone, bool isKnown) {
        const double opacity = isKnown ? 1 : 0.4;
        m_symbol->setSymbol(tone == Tone::green ? "checkmark.circle.fill"
                            : tone == Tone::red ? "xmark.circle.fill"
                                                : "circle",
                            tone);
        m_symbol->setEnabled(isKnown);
        m_text->setText(text);
        m_text->setTone(tone, opacity);
        setLook({tone, 0.1 * opacity, tone, 0, 11});
    }

private:
    Symbol* m_symbol = new Symbol({}, 13);
    Label* m_text = new Label({}, Type::caption.medium());
};

Label* note(const QString& text, TextStyle style = Type::callout, Tone tone = Tone::secondary) {
    return (new Label(text, style, tone))->wrapped();
}

/// The last step grows as it goes on, and its question must not appear below the edge.
void stayAtEnd(QScrollBar* bar) {
    QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, formerEnd = 0](int, int end) mutable {
        constexpr int slack = 40; // The last button is in view a little before the end.
        if (bar->value() > 0 && bar->value() >= formerEnd - slack)
            bar->setValue(end);
        formerEnd = end;
    });
}

}

BluetoothFixGuideSheet::BluetoothFixGuideSheet(AppServices services, BluetoothFixTarget target)
    : m_model(std::make_shared<BluetoothFixGuideModel>(services, std::move(target))) {
    setWindowTitle("Fix Bluetooth printing");
    const auto isFinished = [this] { return m_model->outcome().has_value(); };
    QScrollArea* content = scrolling(column(
        {statusStrip(), shownWhile(steps(), std::not_fn(isFinished)), shownWhile(finishedBox(), isFinished), stretch},
        {.spacing = 18, .margins = 20}));
    setLayout(column({header(), divider(), {content, 1}, divider(), footer()}, {.spacing = 0}));
    setFixedSize(620, 640);
    stayAtEnd(content->verticalScrollBar());

    observe(*m_model, this, [this] {
        for (const auto& [widget, isShown] : std::as_const(m_conditionalWidgets))
            widget->setVisible(isShown());
    });
    connect(this, &QDialog::finished, m_model.get(), &BluetoothFixGuideModel::stopChecking);
    m_model->startChecking();
}

BluetoothFixGuideSheet::~BluetoothFixGuideSheet() {
    m_model->stopChecking();
}

QWidget* BluetoothFixGuideSheet::shownWhile(QWidget* widget, std::function<bool()> isShown) {
    m_conditionalWidgets.append({widget, std::move(isShown)});
    return widget;
}

QLayout* BluetoothFixGuideSheet::header() const {
    const BluetoothFixTarget& target = m_model->target();
    auto* texts = column(
        {new Label(windowTitle(), Type::title2.semibold()),
         (new Label(target.displayName + " · serial " + target.serial, Type::callout, Tone::secondary))->elided(),
         note("Use this if nothing prints over Bluetooth, Identify doesn't beep, or the printer's light turns "
              "purple or blinks red after a Bluetooth print.")},
        {.spacing = 4});
    return row({{new Symbol("wrench.and.screwdriver", 28, Tone::velmoraPrimary), Qt::AlignTop}, {texts, 1}},
               {.spacing = 12, .margins = 20});
}

QWidget* BluetoothFixGuideSheet::statusStrip() {
    auto* paired = new Chip;
    auto* usb = new Chip;
    auto* queue = new Chip;
    observe(*m_model, this, [=, this] {
        const BluetoothFixGuideModel::Check& check = m_model->check();
        const bool isKnown = m_model->checkedOnce();
        paired->present(check.paired ? compose("Paired with this {}", SystemWords::here().computer)
                                     : QString("Not paired"),
                        check.paired ? Tone::green : Tone::red, isKnown);
        usb->present(check.onUSB ? "USB connected" : "USB not connected", check.onUSB ? Tone::green : Tone::secondary,
                     isKnown);
        queue->present(check.queueName ? "Bluetooth printer set up" : "Bluetooth printer not set up",
                       check.queueName ? Tone::green : Tone::red, isKnown);
    });
    return group(row({paired, usb, queue, stretch}));
}

QWidget* BluetoothFixGuideSheet::steps() {
    return group(column({step(Step::disconnectOthers, doneBox(Step::disconnectOthers)),
                         step(Step::restart, doneBox(Step::restart)), step(Step::forget, settingsControls()),
                         step(Step::pair, settingsControls()), step(Step::connectUSB, setUpControls()),
                         step(Step::test, identifyControls())},
                        {.spacing = 16}));
}

QLayout* BluetoothFixGuideSheet::step(Step which, QLayout* controls) {
    const auto isDone = [=, this] { return m_model->isDone(which); };
    auto* number = new Label(QString::number(int(which) + 1), Type::callout.bold(), Tone::velmoraPrimary);
    auto* badge = new Card(row({shownWhile(number->centered(), std::not_fn(isDone)),
                                shownWhile(new Symbol("checkmark", 14, Tone::onAccent), isDone)}));
    badge->setFixedSize(26, 26);
    auto* title = new Label(BluetoothFixGuideModel::title(which), Type::headline);
    title->setMinimumHeight(badge->height());
    Label* detail = note({});
    observe(*m_model, this, [=, this] {
        const Tone tone = isDone() ? Tone::green : Tone::velmoraPrimary;
        badge->setLook({tone, isDone() ? 1 : 0.15, tone, 0, 13});
        title->setTone(isDone() ? Tone::secondary : Tone::text);
        detail->setText(m_model->detail(which));
    });
    return row({{badge, Qt::AlignTop}, {column({title, detail, Gap{4}, controls}, {.spacing = 2}), 1}},
               {.spacing = 12});
}

QLayout* BluetoothFixGuideSheet::doneBox(Step which) {
    auto* box = new QCheckBox("Done");
    connect(box, &QCheckBox::clicked, this, [=, this](bool isOn) { m_model->tick(which, isOn); });
    return row({box, stretch});
}

QLayout* BluetoothFixGuideSheet::settingsControls() {
    auto* open = new Button("Open Bluetooth Settings", small, [this] { m_model->openBluetoothSettings(); });
    Label* failure = note({}, Type::caption, Tone::orange);
    observe(*m_model, this, [=, this] { failure->setText(m_model->settingsNote()); });
    return column({row({open, stretch}), shownWhile(failure, [this] { return !m_model->settingsNote().isEmpty(); })},
                  {.spacing = 4});
}

QLayout* BluetoothFixGuideSheet::setUpControls() {
    auto* button = new Button({}, small, [this] { m_model->setUpQueue(); });
    Label* result = note({}, Type::caption);
    observe(*m_model, this, [=, this] {
        button->setText(m_model->settingUp() ? "Setting up…" : "Set up the Bluetooth printer now");
        button->setEnabled(!m_model->settingUp());
        result->setText(m_model->setupNote());
    });
    return column({shownWhile(button, [this] { return m_model->offersSetUp(); }),
                   shownWhile(result, [this] { return !m_model->setupNote().isEmpty(); })},
                  {.spacing = 4});
}

QLayout* BluetoothFixGuideSheet::identifyControls() {
    const auto send = [this] { m_model->sendIdentify(); };
    const auto in = [this](IdentifyState state, QLayout* controls) {
        return shownWhile(group(controls), [=, this] { return m_model->identifyState() == state; });
    };
    auto* first = new Button("Send Identify", small, send);
    auto* again = new Button("Send Identify again", small, send);
    auto* beeped = new Button("Yes, it beeped", {.kind = Button::Kind::primary, .style = Type::callout},
                              [this] { m_model->finish(); });
    Label* failure = note({}, Type::callout, Tone::red);
    observe(*m_model, this, [=, this] {
        first->setEnabled(m_model->check().paired);
        again->setEnabled(m_model->check().paired);
        beeped->setDefault(m_model->identifyState() == IdentifyState::sent && !m_model->outcome());
        failure->setText(m_model->identifyFailure());
    });

    QWidget* pairFirst = shownWhile(note("Pair the printer first (step 4).", Type::caption),
                                    [this] { return !m_model->check().paired; });
    return column(
        {in(IdentifyState::notSent, column({first, pairFirst}, {.spacing = 4})),
         in(IdentifyState::sending, row({new Spinner, new Label("Sending…", Type::callout), stretch})),
         in(IdentifyState::sent, column({new Label("Did the printer beep?", Type::body.medium()),
                                         row({beeped, new Button("No beep", small, [this] { m_model->reportNoBeep(); }),
                                              new Button("Send again", small, send), stretch})})),
         in(IdentifyState::failed, column({failure, again}))});
}

QWidget* BluetoothFixGuideSheet::finishedBox() {
    const auto box = [this](bool isReady, const QString& title, Tone tone, const QString& symbol) {
        Label* text = note({});
        observe(*m_model, this, [=, this] { text->setText(m_model->outcome().value_or(Outcome()).text); });
        QLayout* texts = column({new Label(title, Type::headline), text}, {.spacing = 3});
        return shownWhile(new Banner(CardLook::tinted(tone, 0.08), texts, nullptr, symbol),
                          [=, this] { return m_model->outcome() && m_model->outcome()->ok == isReady; });
    };
    return group(column({box(true, "Bluetooth printing is ready", Tone::green, "checkmark.seal.fill"),
                         box(false, "The printer answers, but its queue may still be paused", Tone::orange,
                             "exclamationmark.triangle.fill")}));
}

QLayout* BluetoothFixGuideSheet::footer() {
    auto* close = new Button({}, [this] { reject(); });
    observe(*m_model, this, [=, this] { close->setText(m_model->outcome() ? "Done" : "Close"); });
    return row({new Label("Nothing here changes your printer until you act on a step.", Type::caption, Tone::secondary),
                stretch, close},
               {.margins = {20, 12}});
}

}
