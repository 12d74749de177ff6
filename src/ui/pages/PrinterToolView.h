/// The main window's page for working on one of the maker's printers on USB: its status and report, whether it is a
/// network model, and a console for typed commands. A thin view of `PrinterToolModel`; made anew each time the main
/// window turns to it, so that it starts on its Settings sub-tab with an empty command.
#pragma once

#include "ui/pages/model/PrinterToolModel.h"
#include "ui/widgets/VelmoraTheme.h"

#include <QWidget>

namespace corvane {

class PrinterToolView : public QWidget {
    Q_OBJECT

public:
    explicit PrinterToolView(AppServices services);

    [[nodiscard]] PrinterToolModel& model() { return *m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// One value of the report, with its label over it.
    struct Shown {
        const char* title;
        const char* key;
        TextStyle style;
        const char* fallback = "—";
        bool isSelectable = false;
    };

    QLayout* makeHeader();
    QWidget* makeSettingsTab();
    QWidget* makeNetworkTab();
    QWidget* makeCommandTab();

    QLayout* makeValue(const Shown& shown);
    QLayout* makeLink(const QString& title, const QString& key);
    QLayout* makeLabelType();
    QLayout* makePaperField(const QString& dimension);

    const std::shared_ptr<PrinterToolModel> m_model;
};

}
