/// Edits the darkness, media and tear-off of the language row's draft. Closing it undoes nothing and saves nothing.
#pragma once

#include <QDialog>

#include <memory>

namespace corvane {

class PrinterLanguageModel;

class PrinterLanguageOptionsSheet : public QDialog {
public:
    /// For the language that the draft has now.
    explicit PrinterLanguageOptionsSheet(std::shared_ptr<PrinterLanguageModel> model);

private:
    [[nodiscard]] QLayout* makeDarkness();
    [[nodiscard]] QLayout* makeMedia();
    [[nodiscard]] QLayout* makeTearOff();
    [[nodiscard]] bool isTSPL() const;

    const std::shared_ptr<PrinterLanguageModel> m_model;
};

}
