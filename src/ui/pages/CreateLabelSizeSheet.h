/// The form for a custom label size, over the label size sheet whose model it edits.
#pragma once

#include "ui/pages/model/LabelSizeModel.h"

#include <QDialog>

namespace corvane {

class CreateLabelSizeSheet : public QDialog {
public:
    explicit CreateLabelSizeSheet(std::shared_ptr<LabelSizeModel> model);

private:
    QWidget* makePreview();
    QLayout* makeField(const QString& title, const QString& placeholder, const QString& hint,
                       QString CustomSizeForm::*field);

    const std::shared_ptr<LabelSizeModel> m_model;
};

}
