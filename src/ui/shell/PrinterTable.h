/// What the setup page's two tables have in common: a title with a count, a card that stands in for an empty list, a
/// header, and rows that are kept and filled again, so that a refresh disturbs neither the pointer nor the focus.
#pragma once

#include "ui/widgets/Card.h"

#include <QList>

class QBoxLayout;

namespace corvane {

class Label;

struct TableColumn {
    const char* title;
    int share; // Of the table's width.
    bool isCentered = false;
};

class PrinterRow : public Card {
protected:
    /// One cell for each column, and what is said `below` them across the row's width, if anything.
    void setCells(const QList<TableColumn>& columns, const QList<QWidget*>& cells, QWidget* below = nullptr);

    /// A printer that is not the maker's is dimmed, and shows `foreignNote`.
    void setVerified(bool isVerified);
    [[nodiscard]] Label* foreignNote();

    /// One line, cut at its end, and set in as far as a `CopyableText`.
    [[nodiscard]] static Label* textCell(TextStyle style = Type::callout, Tone tone = Tone::text);

private:
    friend class PrinterTable;
    Label* m_foreignNote = nullptr;
};

class PrinterTable : public QWidget {
protected:
    struct Parts {
        QString title;
        Tone countTone = Tone::secondary;
        QList<TableColumn> columns;
        QString emptySymbol;
        Tone emptyTone = Tone::secondary;
        QString emptyText;
    };

    explicit PrinterTable(const Parts& parts);

    /// Adds or removes rows at the end.
    void setRowCount(qsizetype count, const QString& countText);
    [[nodiscard]] virtual PrinterRow* makeRow() = 0;

    template <typename Row>
    [[nodiscard]] Row& rowAt(qsizetype position) const {
        return static_cast<Row&>(*m_rows.at(position));
    }

private:
    Label* m_count;
    QWidget* m_emptyCard;
    PrinterRow* m_header;
    QBoxLayout* m_rowsLayout;
    QList<PrinterRow*> m_rows;
};

}
