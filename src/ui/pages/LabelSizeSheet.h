/// The catalogue of label sizes, with those ticked that one printer offers. Opened by the settings window.
#pragma once

#include "ui/pages/model/LabelSizeModel.h"
#include "ui/widgets/Sheet.h"

#include <QDialog>

class QGridLayout;
class QScrollArea;

namespace corvane {

class LabelSizeSheet : public QDialog {
public:
    LabelSizeSheet(AppServices services, const QString& serial, const QString& printerDisplayName);
    ~LabelSizeSheet() override;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeList();
    QWidget* makeRow(const LabelSize& size);
    void fillList(QGridLayout* grid);
    void fitList();

    const std::shared_ptr<LabelSizeModel> m_model;
    QGridLayout* m_grid = nullptr;
    QScrollArea* m_list = nullptr;
    QList<LabelSize> m_listed;
    SheetPresenter m_form;
};

}
