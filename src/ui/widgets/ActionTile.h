/// A large button of a fixed size, with a symbol above a label of one or two lines.
#pragma once

#include "ui/widgets/Button.h"

namespace corvane {

class Spinner;

class ActionTile : public Button {
public:
    ActionTile(QString symbol, const QString& label, std::function<void()> action, Tone tone = Tone::velmoraPrimary);

    /// Shows a spinner in place of the symbol.
    void setBusy(bool isBusy);

    [[nodiscard]] QSize sizeHint() const override { return {100, 80}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QRect symbolRect() const;

    const QString m_symbol;
    const Tone m_tone;
    Spinner* m_spinner;
};

}
