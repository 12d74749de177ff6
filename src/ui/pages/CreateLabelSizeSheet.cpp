#include "ui/pages/CreateLabelSizeSheet.h"

#include "ui/pages/LabelSizePreview.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Card.h"
#include "ui/widgets/Fields.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"

namespace corvane {

CreateLabelSizeSheet::CreateLabelSizeSheet(std::shared_ptr<LabelSizeModel> model) : m_model(std::move(model)) {
    setWindowTitle("Create Custom Label Size");
    auto* error = new Label({}, Type::caption, Tone::red);
    auto* cancel = new Button("Cancel", {.kind = Button::Kind::primary, .tone = Tone::gray}, [this] { reject(); });
    auto* create = new Button("Create", {.kind = Button::Kind::primary}, [this] { m_model->create(); });
    setLayout(column({new Label(windowTitle(), Type::title3.semibold()), makePreview(),
                      makeField("Label Name", "e.g., Shipping Label",
                                "Optional. Auto-generated from dimensions if left blank.", &CustomSizeForm::name),
                      row({makeField("Width (inches)", "4", "0.5 - 8 inches", &CustomSizeForm::widthText),
                           makeField("Height (inches)", "6", "0.5 - 12 inches", &CustomSizeForm::heightText)},
                          {.spacing = 12}),
                      error, row({stretch, cancel, create})},
                     {.spacing = 14, .margins = 24}));
    create->setDefault(true);
    setFixedSize(440, sizeHint().height());
    observe(*m_model, this, [=, this] { error->setText(m_model->formError()); });
}

QWidget* CreateLabelSizeSheet::makePreview() {
    auto* preview = new LabelSizePreview({4, 6}, 64);
    auto* hint = new Label("Enter dimensions to preview", Type::caption, Tone::secondary);
    auto* box = new Card(row({stretch, {preview, Qt::AlignVCenter}, hint, stretch}), {.radius = 6});
    box->setFixedHeight(120);
    observe(*m_model, this, [=, this] {
        const std::optional<QSizeF> inches = m_model->form().value_or(CustomSizeForm{}).inches();
        if (inches)
            preview->setInches(*inches);
        preview->setVisible(inches.has_value());
        hint->setVisible(!inches);
    });
    return box;
}

QLayout* CreateLabelSizeSheet::makeField(const QString& title, const QString& placeholder, const QString& hint,
                                         QString CustomSizeForm::*field) {
    auto* input = new TextField(placeholder, [this, field](const QString& text) { m_model->editForm(field, text); });
    input->setAccessibleName(title);
    return column({new Label(title, Type::caption.medium(), Tone::secondary), input,
                   new Label(hint, Type::caption2, Tone::secondary)},
                  {.spacing = 4});
}

}
