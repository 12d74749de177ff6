/*
 * Lays a translucent band over another widget, with a spinner and two texts on a card in its
 * middle. The overlay is a child of the covered widget and filters its events, so that it can
 * follow each resize; present sets the texts and the visibility.
 */
#include "ui/widgets/BusyOverlay.h"

#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Spinner.h"

#include <QEvent>

namespace corvane {

BusyOverlay::BusyOverlay(QWidget* covered)
    : Card(nullptr, CardLook::band(Tone::window, 0.8)),
      m_message((new Label({}, Type::headline))->wrapped()->centered()),
      m_detail((new Label({}, Type::callout, Tone::secondary))->wrapped()->centered()) {
    auto* card = new Card(column({{new Spinner(32), Qt::AlignHCenter}, Gap{4}, m_message, m_detail}, {.margins = 24}),
                          {.radius = 12});
    card->setFixedWidth(340);
    setLayout(column({stretch, row({stretch, card, stretch}), stretch}));
    setParent(covered);
    // Without this, clicks that the overlay ignores would go on to its parent, the covered widget.
    setAttribute(Qt::WA_NoMousePropagation);
    // An explicit hide keeps it from appearing together with the covered widget when that is
    // shown.
    hide();
    covered->installEventFilter(this);
}

void BusyOverlay::present(bool isShown, const QString& message, const QString& detail) {
    m_message->showText(message);
    m_detail->showText(detail);
    setGeometry(parentWidget()->rect());
    setVisible(isShown);
    // Children added to the covered widget after the overlay would otherwise lie above it.
    raise();
}

bool BusyOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        setGeometry(static_cast<QWidget*>(watched)->rect());
    // The event is only watched, so the covered widget still handles its own resize.
    return false;
}

}
