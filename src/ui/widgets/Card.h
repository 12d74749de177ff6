/// A filled, outlined box round a layout: cards, table rows, tinted notices and the header band.
#pragma once

#include "ui/widgets/VelmoraTheme.h"

#include <QWidget>

namespace corvane {

struct CardLook {
    Tone fill = Tone::surface;
    double fillOpacity = 1;
    Tone outline = Tone::separator;
    double outlineOpacity = 1;
    double radius = 8;

    /// A wash of one colour, for a notice.
    [[nodiscard]] static constexpr CardLook tinted(Tone tone, double opacity = 0.1) {
        return {tone, opacity, tone, 0.35};
    }
    /// Square, with no outline.
    [[nodiscard]] static constexpr CardLook band(Tone tone, double opacity = 1) { return {tone, opacity, tone, 0, 0}; }
};

class Card : public QWidget {
public:
    explicit Card(QLayout* content = nullptr, CardLook look = {});

    void setLook(CardLook look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CardLook m_look;
};

/// A warning: its symbol, a column of texts, and the controls that help.
class Banner : public Card {
public:
    Banner(CardLook look, QLayout* texts, QLayout* controls = nullptr,
           const QString& symbol = "exclamationmark.triangle.fill");
};

}
