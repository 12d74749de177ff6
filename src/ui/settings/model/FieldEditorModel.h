/// The values in the editor of one setting: where they start from, whether they can be sent, and the text that is
/// staged for them. It checks a value's form, not its range, and never talks to the printer.
#pragma once

#include "ui/settings/model/StagedEdits.h"

namespace corvane {

class FieldEditorModel : public ViewModel {
public:
    enum class PaperUnit { inches, mm };

    struct Option {
        QString value;
        QString title;
    };

    /// Starts from the staged value, or else from the report, of which it keeps a copy.
    FieldEditorModel(EditFieldKind kind, TSPLSettingsWriter::Printer printer, std::shared_ptr<StagedEdits> edits);

    const EditField& field;

    /// The printer's own value, as a line of text; empty when there is none to show.
    [[nodiscard]] QString currentLine() const;
    [[nodiscard]] QString hint() const;

    /// The one or two numbers: a value, X and Y, width and height, or size and offset.
    [[nodiscard]] const QString& number(std::size_t index) const { return m_numbers.at(index); }
    void setNumber(std::size_t index, const QString& text) { change(m_numbers.at(index), text); }

    [[nodiscard]] QList<Option> options() const;
    [[nodiscard]] const QString& dropdownValue() const { return m_dropdownValue; }
    void setDropdownValue(const QString& value) { change(m_dropdownValue, value); }

    /// The setting whose size and offset are being entered. Null for continuous media, which has none.
    [[nodiscard]] const EditField* sizeOffsetField() const;

    [[nodiscard]] PaperUnit paperUnit() const { return m_paperUnit; }
    [[nodiscard]] static QString nameOf(PaperUnit unit) { return unit == PaperUnit::mm ? "mm" : "inch"; }
    /// Converts the numbers that have been entered.
    void setPaperUnit(PaperUnit unit);

    [[nodiscard]] bool lockDensityAfter() const { return m_lockDensityAfter; }
    /// Stages the darkness at once, when it is valid.
    void setLockDensityAfter(bool isLocked);

    [[nodiscard]] bool isValid() const;

    /// Stages the value and closes the editor.
    void commit();

private:
    void seedFromCurrent();
    void applyStaged(const QString& staged);
    [[nodiscard]] bool isWellFormed() const;
    [[nodiscard]] QString stagedValue() const;

    const TSPLSettingsWriter::Printer m_printer;
    const std::shared_ptr<StagedEdits> m_edits;
    std::array<QString, 2> m_numbers;
    QString m_dropdownValue;
    PaperUnit m_paperUnit = PaperUnit::inches;
    bool m_lockDensityAfter = true;
};

}
