/// The application's push buttons.
#pragma once

#include "ui/widgets/VelmoraTheme.h"

#include <QPushButton>

#include <functional>
#include <optional>

namespace corvane {

class Spinner;

class Button : public QPushButton {
public:
    enum class Kind {
        bordered,
        primary,    // Filled with its tone.
        borderless, // Only its text and symbol, in its tone.
    };

    struct Look {
        Kind kind = Kind::bordered;
        QString symbol;
        std::optional<Tone> tone; // The accent colour, or the text colour on a bordered button.
        TextStyle style = Type::body;
    };

    /// The title is shown as it stands: "&" is no mnemonic. It becomes a dialog's default only through `setDefault`.
    Button(const QString& title, Look look, std::function<void()> action = {});
    explicit Button(const QString& title, std::function<void()> action = {});

    void setLook(Look look);

    /// In the place of its symbol.
    void showSpinner(bool isShown);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    /// Only the keyboard's focus is drawn: a ring after every click would be noise.
    [[nodiscard]] bool showsFocus() const;

private:
    [[nodiscard]] int symbolSize() const { return m_look.style.size + 3; }
    [[nodiscard]] int contentWidth() const;
    [[nodiscard]] QRect symbolPlace() const;

    Look m_look;
    Spinner* m_symbolSpinner = nullptr;
};

}
