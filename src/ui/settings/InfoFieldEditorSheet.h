/// The sheet in which a new value is entered for one printer setting. OK stages it; nothing is sent from here.
#pragma once

#include <QDialog>

#include <memory>

namespace corvane {

class FieldEditorModel;
class TextField;

class InfoFieldEditorSheet : public QDialog {
public:
    explicit InfoFieldEditorSheet(std::shared_ptr<FieldEditorModel> model);

private:
    [[nodiscard]] QLayout* content();
    [[nodiscard]] QLayout* valueRow();
    [[nodiscard]] QWidget* sizeOffsetRow();
    [[nodiscard]] QLayout* lockCheckbox();
    [[nodiscard]] QWidget* dropdown();
    [[nodiscard]] QWidget* unitSwitch();
    [[nodiscard]] TextField* numberField(std::size_t index, const QString& name, const QString& placeholder, int width);

    const std::shared_ptr<FieldEditorModel> m_model;
};

}
