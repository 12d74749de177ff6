/*
 * Draws its changing parts through one method, display, which runs when the configuration reports
 * a change and at each timer tick. The ticks are needed because the age and the countdown move
 * with the clock even when the configuration stays the same. Showing the strip starts the timer
 * and hiding it stops it, so no ticks are spent on a hidden strip.
 */
#include "ui/settings/RefreshStrip.h"

#include "ui/settings/model/LiveConfiguration.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Spinner.h"
#include "ui/widgets/Symbol.h"
#include "ui/widgets/model/StatusLook.h"

namespace corvane {

RefreshStrip::RefreshStrip(std::shared_ptr<LiveConfiguration> configuration, Clock& clock)
    : m_configuration(std::move(configuration)),
      m_statusSymbol(new Symbol("circle.fill", 12)),
      m_status(new Label({}, Type::callout.medium())),
      m_age(new Label({}, Type::caption, Tone::secondary)),
      m_countdown(new Label({}, Type::caption, Tone::orange)),
      m_spinner(group(row({{new Spinner, Qt::AlignCenter}}))),
      m_refresh(new Button({}, {.kind = Button::Kind::borderless, .symbol = "arrow.clockwise"},
                           [this] { m_configuration->refreshInformation(); })),
      m_ticks(clock) {
    m_refresh->setAccessibleName("Refresh");
    // The spinner and the button take turns in the same place. Giving the spinner's wrapper the
    // button's size keeps the row from shifting when they swap.
    m_spinner->setFixedSize(m_refresh->sizeHint());
    setPlainToolTip(m_countdown, RefreshStatus::countdownHelp());
    setLayout(row({row({m_statusSymbol, m_status, new Label("· Click", Type::caption, Tone::secondary),
                        new Symbol("gearshape", 13, Tone::velmoraPrimary),
                        new Label("to edit a field.", Type::caption, Tone::secondary)},
                       {.spacing = 4}),
                   stretch, m_age, m_countdown, m_spinner, m_refresh}));
    observe(*m_configuration, this, [this] { display(); });
}

void RefreshStrip::display() {
    const StatusLook connection = statusLook(m_configuration->printer());
    m_statusSymbol->setSymbol(connection.symbol, connection.tone);
    m_status->setText(connection.word);
    setPlainToolTip(m_status, connection.detail);
    // One status object feeds all the lines below, so the age, the countdown and the button
    // describe the same moment.
    const RefreshStatus status = m_configuration->refreshStatus();
    m_age->setText(status.age());
    m_countdown->showText(status.countdown());
    m_spinner->setVisible(status.isRefreshing);
    m_refresh->setVisible(!status.isRefreshing);
    m_refresh->setEnabled(status.canRefresh());
    setPlainToolTip(m_refresh, status.refreshHelp());
}

void RefreshStrip::showEvent(QShowEvent*) {
    // Time has passed while the strip was hidden, so its texts are brought up to date before the
    // wait for the first tick.
    display();
    m_ticks.startRepeating(1s, 1s, [this] { display(); });
}

void RefreshStrip::hideEvent(QHideEvent*) {
    m_ticks.stop();
}

}
