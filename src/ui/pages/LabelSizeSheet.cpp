#include "ui/pages/LabelSizeSheet.h"

#include "core/Compose.h"
#include "platform/SystemWords.h"
#include "ui/pages/CreateLabelSizeSheet.h"
#include "ui/pages/LabelSizePreview.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Card.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Symbol.h"

#include <QCheckBox>
#include <QScrollArea>

namespace corvane {

namespace {

constexpr int columns = 2;

QWidget* makeNotice() {
    auto* text = new Label(SystemWords::here().labelSizesAdvice, Type::caption, Tone::orange);
    return new Card(
        row({{new Symbol("exclamationmark.triangle.fill", 14, Tone::orange), Qt::AlignTop}, {text->wrapped(), 1}},
            {.spacing = 6, .margins = 8}),
        {Tone::orange, 0.08, Tone::orange, 0.25, 6});
}

}

LabelSizeSheet::LabelSizeSheet(AppServices services, const QString& serial, const QString& printerDisplayName)
    : m_model(std::make_shared<LabelSizeModel>(services, serial)),
      m_form(
          this, [this] { return new CreateLabelSizeSheet(m_model); }, [this] { m_model->showForm(false); }) {
    setWindowTitle("Label Sizes");
    auto* description =
        new Label(compose("Choose which label sizes \"{}\" offers, and create custom sizes. Other computers "
                          "and phones printing to this printer through Corvane see exactly this list.",
                          printerDisplayName),
                  Type::callout, Tone::secondary);
    auto* toast = new Label({}, Type::caption);
    setLayout(column(
        {row({new Symbol("ruler.fill", 20, Tone::velmoraPrimary), new Label(windowTitle(), Type::title3.semibold()),
              stretch, new Button("Close", {.kind = Button::Kind::primary, .tone = Tone::gray}, [this] { reject(); })}),
         description->wrapped(),
         row({new Button("Select All", [this] { m_model->setAll(true); }),
              new Button("Deselect All", [this] { m_model->setAll(false); }),
              new Button("+ Create Custom Label Size", {.kind = Button::Kind::primary},
                         [this] { m_model->showForm(true); }),
              stretch}),
         makeNotice(),
         {makeList(), 1},
         toast},
        {.spacing = 12, .margins = {24, 24, 24, 12}}));
    setFixedWidth(700);
    resize(700, 620);

    new AlertPresenter(m_model->confirmation, this);
    observe(*m_model, this, [=, this] {
        toast->setText(m_model->toast().text);
        toast->setTone(m_model->toast().isFailure ? Tone::red : Tone::secondary);
        m_form.present(m_model->form().has_value());
    });
}

LabelSizeSheet::~LabelSizeSheet() {
    m_model->closed(); // When the settings window goes from under it.
}

void LabelSizeSheet::done(int result) {
    m_model->closed();
    QDialog::done(result);
}

QWidget* LabelSizeSheet::makeList() {
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    for (int place = 0; place < columns; ++place)
        grid->setColumnStretch(place, 1);
    observe(*m_model, this, [=, this] { fillList(grid); });

    QScrollArea* list = scrolling(column({grid, stretch}, {.margins = {0, 2}}));
    list->setMinimumHeight(260);
    return list;
}

void LabelSizeSheet::fillList(QGridLayout* grid) {
    if (m_listed == m_model->sizes())
        return;
    m_listed = m_model->sizes();
    clearLayout(grid);
    for (int place = 0; const LabelSize& size : std::as_const(m_listed)) {
        grid->addWidget(makeRow(size), place / columns, place % columns);
        ++place;
    }
}

QWidget* LabelSizeSheet::makeRow(const LabelSize& size) {
    auto* tick = new QCheckBox;
    tick->setAccessibleName(size.displayName());
    connect(tick, &QCheckBox::clicked, this, [=, this](bool isOn) { m_model->setEnabled(size, isOn); });
    observe(*m_model, tick, [=, this] { tick->setChecked(m_model->isEnabled(size)); });

    QWidget* preview = group(row({{new LabelSizePreview({size.widthInches, size.heightInches}), Qt::AlignCenter}}));
    preview->setFixedWidth(70);
    auto* texts = column({stretch, (new Label(size.displayName(), Type::body.medium()))->elided(),
                          new Label(size.dimsText(), Type::callout, Tone::secondary), stretch},
                         {.spacing = 2});
    auto* content = row({tick, preview, {texts, 1}}, {.spacing = 6, .margins = {12, 8}});
    if (size.isCustom) {
        auto* remove = new Button(
            {}, {.kind = Button::Kind::borderless, .symbol = "xmark", .tone = Tone::secondary, .style = Type::caption},
            [=, this] { m_model->askToDelete(size); });
        remove->setAccessibleName("Delete custom label");
        setPlainToolTip(remove, remove->accessibleName());
        content->addWidget(remove);
    }
    return new Card(content, {.radius = 6});
}

}
