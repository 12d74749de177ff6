/// A page for working on one USB printer: its report, its network and a command console. The main window does not
/// offer it at present.
#pragma once

#include "ui/pages/model/PrinterToolModel.h"
#include "ui/widgets/VelmoraTheme.h"

#include <QWidget>

namespace corvane {

class PrinterToolView : public QWidget {
public:
    explicit PrinterToolView(AppServices services);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Shown {
        const char* title;
        const char* key;
        TextStyle style;
        const char* fallback = "—";
    };

    QLayout* makeHeader();
    QWidget* makeSettingsTab();
    QWidget* makeNetworkTab();
    QWidget* makeCommandTab();

    QLayout* makeValue(const Shown& shown);
    QWidget* makePanel(std::initializer_list<Shown> values);
    QLayout* makeLink(const QString& title, const QString& key);
    QLayout* makeLabelType();
    QLayout* makePaperField(const QString& dimension);

    const std::shared_ptr<PrinterToolModel> m_model;
};

}
