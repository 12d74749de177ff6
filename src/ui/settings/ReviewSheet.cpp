/*
 * Shows a row of stars that share one model and keep no lit state themselves. Entering or leaving
 * a star sets the hover value in the model, a change in the model repaints the stars, and each
 * star compares its own value with the model's lit count. A click calls close on the model and
 * then hands it the chosen value.
 */
#include "ui/settings/ReviewSheet.h"

#include "core/Compose.h"
#include "ui/settings/model/ProductReview.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Symbol.h"

#include <QEvent>
#include <QPainter>

namespace corvane {

namespace {

/// Lit up to the star under the pointer, or else up to the rating.
class Star final : public Button {
public:
    Star(int value, std::shared_ptr<ProductReview> model) : Button({}), m_value(value), m_model(std::move(model)) {
        setAccessibleName(compose("{} of {} stars", value, ProductReview::mostStars));
        setCursor(Qt::PointingHandCursor);
        observe(*m_model, this, [this] { update(); });
        connect(this, &QPushButton::clicked, this, [this] {
            m_model->close();
            m_model->pickStars(m_value);
        });
    }

    [[nodiscard]] QSize sizeHint() const override { return {40, 40}; }

protected:
    bool event(QEvent* event) override {
        // Leaving sends 0, which stands for no star. Moving from star 2 straight to star 4 sends 0
        // and then 4, as Qt delivers the leave first. The event still goes on to Button for its
        // usual handling.
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
            m_model->setHoverStar(event->type() == QEvent::Enter ? m_value : 0);
        return Button::event(event);
    }

    void paintEvent(QPaintEvent*) override {
        // With a lit count of 3, stars 1 to 3 are filled and higher ones are outlines.
        const bool isLit = m_model->litStars() >= m_value;
        // The base class's painting is not called, so focus has to be drawn here: an unlit star
        // turns from half-transparent gray to the primary color.
        const QColor unlit =
            showsFocus() ? VelmoraTheme::color(Tone::velmoraPrimary) : VelmoraTheme::color(Tone::gray, 0.5);
        QPainter painter(this);
        Symbol::paint(painter, isLit ? "star.fill" : "star", rect(), isLit ? VelmoraTheme::color(Tone::yellow) : unlit);
    }

private:
    const int m_value;
    const std::shared_ptr<ProductReview> m_model;
};

}

ReviewSheet::ReviewSheet(const std::shared_ptr<ProductReview>& model) : ToolSheet("Please leave a honest review") {
    // The stars go between the two stretches, which center them. Value 1 is inserted at index 1,
    // right after the first stretch, and each later one follows it, pushing the last stretch
    // along.
    auto* stars = row({stretch, stretch}, {.spacing = 10});
    for (int value = 1; value <= ProductReview::mostStars; ++value)
        stars->insertWidget(value, new Star(value, model));

    const auto note = [](const char* text) { return (new Label(text, Type::callout, Tone::secondary))->centered(); };
    auto* product = (new Label(model->productName(), Type::headline))->wrapped()->centered();
    setContent(column({makeHeader("star.fill", Tone::yellow),
                       divider(),
                       column({note("You're reviewing:"), product}, {.spacing = 4}),
                       column({note("Click a star to open the Amazon Review page"), stars}, {.spacing = 12}),
                       divider(),
                       {new Button("Cancel", [this] { reject(); }), Qt::AlignHCenter}},
                      {.spacing = 20, .margins = 28}),
               420);
}

}
