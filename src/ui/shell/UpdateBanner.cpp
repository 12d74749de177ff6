/*
 * Builds the strip once and then keeps it in step with the update model it creates. The buttons
 * only call the model, and one observer carries the model's state back into the headline, the
 * strip's visibility and the sheet. The sheet reads from the same model, so strip and sheet cannot
 * disagree.
 */
#include "ui/shell/UpdateBanner.h"

#include "ui/shell/UpdateSheet.h"
#include "ui/shell/model/UpdateModel.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Symbol.h"

#include <QPainter>

namespace corvane {

namespace {

class GradientStrip : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        // Built on every paint from the current width, so the fade still spans the strip after a
        // resize.
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, VelmoraTheme::color(Tone::velmoraPrimary));
        gradient.setColorAt(1, VelmoraTheme::color(Tone::velmoraPrimary, 0.85));
        QPainter(this).fillRect(rect(), gradient);
    }
};

}

// m_model is declared before m_sheet, so it is built first and destroyed after the presenter,
// whose callbacks dereference it.
UpdateBanner::UpdateBanner(UpdateController& controller)
    : m_model(std::make_shared<UpdateModel>(controller)),
      m_sheet(
          this, [this] { return new UpdateSheet(*m_model); }, [this] { m_model->closeSheet(); }) {
    auto* headline = new Label({}, Type::headline, Tone::onAccent);
    auto* advice = new Label("Click Install Now to download and apply this update.", Type::caption);
    advice->setTone(Tone::onAccent, 0.9);
    auto* install = new Button("Install Now", {.style = Type::callout.medium()}, [this] { m_model->installNow(); });
    auto* dismiss =
        new Button({}, {.kind = Button::Kind::borderless, .symbol = "xmark.circle.fill", .tone = Tone::onAccent},
                   [this] { m_model->hideBanner(); });
    // The button has a symbol and no text, so without this name a screen reader has nothing to say
    // for it.
    const QString dismissHelp = "Hide until next launch";
    dismiss->setAccessibleName(dismissHelp);
    setPlainToolTip(dismiss, dismissHelp);

    auto* strip = new GradientStrip;
    strip->setLayout(row({new Symbol("arrow.down.circle.fill", 20, Tone::onAccent),
                          column({headline, advice}, {.spacing = 1}), stretch, install, dismiss},
                         {.spacing = 12, .margins = {14, 8}}));
    setLayout(column({strip}));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    observe(*m_model, this, [=, this] {
        headline->setText(m_model->headline());
        // Hides the inner strip and not this widget. The sheet has its own flag and can be up
        // while the strip is hidden.
        strip->setHidden(!m_model->isBannerShown());
        m_sheet.present(m_model->isSheetShown());
    });
}

}
