/// The line of the Settings tab in which an engine queue's printer language is chosen and saved.
#pragma once

#include "ui/widgets/Sheet.h"

#include <QWidget>

#include <memory>

namespace corvane {

struct Paths;
class PrinterLanguageModel;

class PrinterLanguageRow : public QWidget {
public:
    /// `labelWidth` is that of the label column of the rows around it.
    PrinterLanguageRow(const Paths& paths, const QString& deviceURI, int labelWidth);

protected:
    void showEvent(QShowEvent* event) override;

private:
    [[nodiscard]] QLayout* makeControls();

    const std::shared_ptr<PrinterLanguageModel> m_model;
    SheetPresenter m_options;
};

}
