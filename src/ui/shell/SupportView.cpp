/*
 * Lays out the support page as one scrolling column and gives its controls their actions. The
 * guides, contacts and links come as plain data from `SupportContent`, and the helpers here turn
 * each entry into widgets. A contact card hands its entry to `perform`, which chooses by the
 * entry's action, while quick links and the web site go straight to `openLink`. The guides'
 * headers are kept in a list, so that `showEvent` can close them when the page is opened again.
 */
#include "ui/shell/SupportView.h"

#include "ui/shell/StackedButton.h"
#include "ui/widgets/Card.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Painting.h"
#include "ui/widgets/Sheet.h"
#include "ui/widgets/Symbol.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

namespace corvane {

using namespace SupportContent;
using VelmoraTheme::color;

namespace {

/// The row that opens and closes a guide, checked while it is open.
class DisclosureHeader : public Button {
public:
    DisclosureHeader(QString symbol, const QString& title)
        : Button(title, Look{.style = Type::headline}), m_symbol(std::move(symbol)) {
        setCheckable(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The positions in `paintEvent` rest on this 42: the chevron takes 15 + 12 + 15 and the
        // symbol 12 + 18 + 12, which centres both.
        setFixedHeight(42);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintBox(painter, rect(),
                 {color(Tone::gray, underMouse() ? 0.08 : 0), color(Tone::velmoraPrimary, showsFocus() ? 1 : 0), 8, 2});
        Symbol::paint(painter, isChecked() ? "chevron.down" : "chevron.right", {14, 15, 12, 12},
                      color(Tone::secondary));
        Symbol::paint(painter, m_symbol, {36, 12, 18, 18}, color(Tone::text));
        painter.setPen(color(Tone::text));
        painter.drawText(rect().adjusted(62, 0, 0, 0), Qt::AlignVCenter, text());
    }

private:
    const QString m_symbol;
};

/// A click anywhere on it presses its button.
class ContactCard : public Card {
public:
    ContactCard(const Contact& contact, std::function<void()> action)
        : m_button(new Button(contact.value, {.kind = Button::Kind::borderless, .style = Type::callout.bold()},
                              std::move(action))) {
        auto* disc = new Card(row({{new Symbol(contact.topic.symbol, 22, Tone::velmoraPrimary), Qt::AlignCenter}}),
                              {Tone::velmoraPrimary, 0.1, Tone::velmoraPrimary, 0, 24});
        // Twice the corner radius of 24, which makes the card a circle.
        disc->setFixedSize(48, 48);
        setLayout(column({{disc, Qt::AlignHCenter},
                          (new Label(contact.topic.title, Type::headline))->centered(),
                          {(new Label(contact.topic.text, Type::caption, Tone::secondary))->wrapped()->centered(), 1},
                          {m_button, Qt::AlignHCenter},
                          (new Label(contact.note, Type::caption2, Tone::secondary))->centered()},
                         {.spacing = 6, .margins = 14}));
        // The width that the texts ask for is ignored, so the cards in a row come out equally
        // wide.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // A widget gets the release only if it accepted the press, and a plain `QWidget` ignores
    // presses.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    // Acts on a release inside the card, so dragging off it before letting go cancels the click.
    // Going through the button's `click` keeps one action for both ways in; a left click right on
    // the button is taken by the button and does not arrive here as well.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
            m_button->click();
    }

private:
    Button* m_button;
};

// An empty address makes an invalid `QUrl`, so an entry without a link does nothing when clicked.
void openLink(const QUrl& link) {
    if (link.isValid())
        QDesktopServices::openUrl(link);
}

// With a symbol, title and text stand in a column beside it; without one, the title gets a bullet
// and the text is set in by 11.
QLayout* topicRow(const Topic& topic) {
    Label* text = (new Label(topic.text, Type::caption, Tone::secondary))->wrapped();
    if (topic.symbol.isEmpty())
        return column({new Label("• " + topic.title, Type::callout.medium()), row({Gap{11}, text})}, {.spacing = 2});
    return row({{new Symbol(topic.symbol, 20, Tone::velmoraPrimary), Qt::AlignTop},
                {column({new Label(topic.title, Type::callout.medium()), text}, {.spacing = 2}), 1}},
               {.spacing = 12});
}

QLayout* footer(const Configuration& configuration) {
    // Worked out at the first call and then kept, as the path of the running program stays the
    // same.
    static const QString version = versionLine(QCoreApplication::applicationFilePath());
    const QUrl site(configuration.webSiteURL);
    auto* link = new Button(site.host(), {.kind = Button::Kind::borderless, .style = Type::caption2},
                            [site] { openLink(site); });
    link->setCursor(Qt::PointingHandCursor);
    // The host is also the button's title, so without one there would be an empty button.
    link->setHidden(site.host().isEmpty());
    return column({(new Label("Corvane", Type::caption, Tone::secondary))->centered(),
                   {link, Qt::AlignHCenter},
                   (new Label(version, Type::caption2, Tone::secondary))->centered(),
                   (new Label(configuration.makerLine, Type::caption2, Tone::secondary))->centered()},
                  {.spacing = 4});
}

}

SupportView::SupportView(const Configuration& configuration, std::function<void()> openLiveDiagnostics)
    : m_openLiveDiagnostics(std::move(openLiveDiagnostics)) {
    setLayout(column({scrolling(column(
        {new Label("Support & Help", Type::title2.semibold()), guide("book", "Quick Setup Guide", setupGuide()),
         guide("wrench.and.screwdriver", "Self Troubleshooting", troubleshooting()), contactSection(configuration),
         (new Label(bluetoothNotice, Type::caption2, Tone::secondary))->wrapped(), footer(configuration), stretch},
        {.spacing = 16, .margins = 16}))}));
    new AlertPresenter(m_alerts, this);
}

QWidget* SupportView::guide(const QString& symbol, const QString& title, const QList<Topic>& topics) {
    auto* header = new DisclosureHeader(symbol, title);
    // The left margin of 36 is where the header paints its symbol, so that the topics start under
    // it.
    QBoxLayout* list = column({}, {.spacing = 12, .margins = {36, 4, 16, 16}});
    for (const Topic& topic : topics)
        list->addLayout(topicRow(topic));
    QWidget* body = group(list);
    // Matches the unchecked header: `toggled` reports changes only, so nothing else would hide the
    // body at the start.
    body->hide();
    connect(header, &QAbstractButton::toggled, body, &QWidget::setVisible);
    m_guideHeaders.append(header);
    return new Card(column({header, body}, {.spacing = 0}));
}

QLayout* SupportView::contactSection(const Configuration& configuration) {
    constexpr int cardsInARow = 3;
    QBoxLayout* section =
        column({row({new Symbol("link", 16), new Label("Contact & Resources", Type::headline), stretch})},
               {.spacing = 12, .margins = {0, 4, 0, 0}});
    QBoxLayout* cards = nullptr;
    for (const Contact& contact : contacts(configuration)) {
        // A row is begun when there is none yet or the last one is full: five contacts give rows
        // of three and two, and those two share the whole width.
        if (!cards || cards->count() == cardsInARow) {
            cards = row({}, {.spacing = 12});
            section->addLayout(cards);
        }
        // The entry is copied, because the list it comes from lives no longer than this loop.
        cards->addWidget(new ContactCard(contact, [this, contact] { perform(contact); }), 1);
    }

    QBoxLayout* links = row({}, {.spacing = 0});
    for (const QuickLink& link : quickLinks(configuration))
        links->addWidget(new StackedButton(link.symbol, 24, link.label, [link] { openLink(link.link); }), 1);
    section->addWidget(new Card(column({new Label("Quick Links", Type::headline), links}, {.margins = 14})));
    return section;
}

void SupportView::perform(const Contact& contact) {
    switch (contact.action) {
    case Contact::Action::openLink: return openLink(contact.link);
    // Calling an empty `std::function` throws, so whoever makes the page has to pass one that can
    // be called.
    case Contact::Action::liveDiagnostics: return m_openLiveDiagnostics();
    case Contact::Action::announceAssistant:
        return m_alerts.show({"AI Troubleshooting",
                              "Coming soon — our AI-powered troubleshooting assistant is under development.\n\nIn the "
                              "meantime, please use the other support options on this tab to reach our team.",
                              {{"OK", AlertButton::Role::cancel}}});
    }
}

void SupportView::showEvent(QShowEvent* event) {
    if (event->spontaneous())
        return; // Back from being minimised.
    // Unchecking closes a guide through `toggled`; a header that is already unchecked emits
    // nothing.
    for (QAbstractButton* header : std::as_const(m_guideHeaders))
        header->setChecked(false);
}

}
