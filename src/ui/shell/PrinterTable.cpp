/*
 * Builds the frame of a setup table and the rows that fill it. The header is itself a row, made
 * from the column titles, so titles and cells both go through `setCells` and get the same shares.
 * A derived table first tells `setRowCount` how many rows it needs, which calls its `makeRow`, and
 * then fills them through `rowAt`.
 */
#include "ui/shell/PrinterTable.h"

#include "ui/shell/CopyableText.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Symbol.h"

#include <QGraphicsOpacityEffect>

namespace corvane {

// `cells` needs an entry for each column, in the same order, since one index reads both lists.
void PrinterRow::setCells(const QList<TableColumn>& columns, const QList<QWidget*>& cells, QWidget* below) {
    QBoxLayout* line = row({}, {.spacing = 0, .margins = {8, 6}});
    for (qsizetype index = 0; index < columns.size(); ++index) {
        QWidget* cell = cells.at(index);
        if (columns[index].isCentered)
            cell = group(row({stretch, cell, stretch}, {.spacing = 0}));
        // Only the shares decide, so the columns of all rows line up whatever they hold.
        cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        line->addWidget(cell, columns[index].share);
    }
    if (!below) {
        setLayout(line);
        return;
    }
    // Adds the text inset of `textCell` to the line's own margin of 8, so that what is below
    // starts under the first cell's text.
    below->setContentsMargins(8 + CopyableText::inset, 0, 8, 6);
    setLayout(column({line, below}, {.spacing = 0}));
}

Label* PrinterRow::textCell(TextStyle style, Tone tone) {
    Label* label = (new Label({}, style, tone))->elided();
    label->setContentsMargins(CopyableText::inset, 0, CopyableText::inset, 0);
    return label;
}

Label* PrinterRow::foreignNote() {
    if (!m_foreignNote)
        m_foreignNote = textCell(Type::caption2, Tone::velmoraError);
    return m_foreignNote;
}

void PrinterRow::setVerified(bool isVerified) {
    foreignNote()->showText(isVerified ? "" : "Not a registered Velmora printer");
    if (isVerified) {
        setGraphicsEffect(nullptr);
    } else if (!graphicsEffect()) {
        // Made only if there is none yet, so repeated refreshes keep the same effect. Setting a
        // null effect, as above, deletes it.
        auto* dimming = new QGraphicsOpacityEffect;
        dimming->setOpacity(0.55);
        setGraphicsEffect(dimming);
    }
}

PrinterTable::PrinterTable(const Parts& parts)
    : m_count(new Label({}, Type::caption, parts.countTone)),
      m_emptyCard(new Card(row({new Symbol(parts.emptySymbol, 16, parts.emptyTone),
                                {(new Label(parts.emptyText, Type::callout, Tone::secondary))->wrapped(), 1}},
                               {.margins = 12}),
                           {.radius = 6})),
      m_header(new PrinterRow),
      m_rowsLayout(column({})) {
    QList<QWidget*> titles;
    for (const TableColumn& column : parts.columns) {
        Label* title = PrinterRow::textCell(Type::callout.semibold(), Tone::secondary);
        title->setText(column.title);
        titles.append(title);
    }
    m_header->setCells(parts.columns, titles);
    // `layout()` is the line itself here, because the header has nothing `below`, so this replaces
    // the margins from `setCells`.
    m_header->layout()->setContentsMargins(8, 4, 8, 0);
    m_header->setLook(CardLook::band(Tone::window, 0));
    setLayout(
        column({row({new Label(parts.title, Type::headline), stretch, m_count}), m_emptyCard, m_header, m_rowsLayout}));
}

void PrinterTable::setRowCount(qsizetype count, const QString& countText) {
    m_count->setText(countText);
    m_emptyCard->setVisible(count == 0);
    m_header->setVisible(count > 0);
    while (m_rows.size() < count) {
        m_rows.append(makeRow());
        m_rowsLayout->addWidget(m_rows.last());
    }
    while (m_rows.size() > count) {
        // Hidden at once, because `deleteLater` leaves the row alive until control is back in the
        // event loop.
        m_rows.last()->hide();
        m_rows.takeLast()->deleteLater();
    }
}

}
