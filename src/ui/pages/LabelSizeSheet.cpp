#include "ui/pages/LabelSizeSheet.h"

#include "core/Compose.h"
#include "platform/SystemWords.h"
#include "ui/pages/CreateLabelSizeSheet.h"
#include "ui/pages/LabelSizePreview.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Card.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/SheetPlacement.h"
#include "ui/widgets/Symbol.h"

#include <QCheckBox>
#include <QScrollArea>
#include <QShowEvent>

namespace corvane {

namespace {

constexpr int columns = 2;
constexpr int listMargin = 2;
constexpr int minimumListHeight = 120;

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
    fitList();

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

void LabelSizeSheet::showEvent(QShowEvent* event) {
    // Now that it is over its window, it fits that window rather than only the screen.
    if (!event->spontaneous()) {
        fitList();
        placeSheet(*this);
    }
    QDialog::showEvent(event);
}

void LabelSizeSheet::done(int result) {
    m_model->closed();
    QDialog::done(result);
}

QWidget* LabelSizeSheet::makeList() {
    m_grid = new QGridLayout;
    m_grid->setSpacing(8);
    for (int place = 0; place < columns; ++place)
        m_grid->setColumnStretch(place, 1);
    m_list = scrolling(column({m_grid, stretch}, {.margins = {0, listMargin}}));
    observe(*m_model, this, [this] {
        fillList(m_grid);
        if (layout())
            fitList();
    });
    return m_list;
}

/// As tall as the cards, within the main window under it and the screen; when they do not all fit, the list ends at a
/// card's lower edge, so that none is cut across and the ones below plainly need scrolling.
void LabelSizeSheet::fitList() {
    QList<int> rowEnds;
    for (int row = 0, end = listMargin; row < m_grid->rowCount(); ++row) {
        int tallest = 0;
        for (int column = 0; column < columns; ++column) {
            if (const QLayoutItem* card = m_grid->itemAtPosition(row, column))
                tallest = std::max(tallest, card->sizeHint().height());
        }
        if (tallest == 0)
            continue; // A row that an earlier, longer list had.
        end += (rowEnds.isEmpty() ? 0 : m_grid->verticalSpacing()) + tallest;
        rowEnds.append(end + listMargin);
    }
    // Its texts wrap, so its height is the one that its width gives, not its size hint's.
    const auto laidOutHeight = [this] {
        return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                             : layout()->totalSizeHint().height();
    };
    const int whole = m_list->widget()->sizeHint().height();
    m_list->setFixedHeight(whole);
    const int others = laidOutHeight() - whole;
    m_list->setFixedHeight(wholeRowsHeight(rowEnds, std::max(sheetRoom(*this) - others, minimumListHeight)));
    setFixedHeight(laidOutHeight());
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
