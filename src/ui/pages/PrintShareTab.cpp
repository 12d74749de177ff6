#include "ui/pages/PrintShareTab.h"

#include "core/Compose.h"
#include "platform/SystemWords.h"
#include "share/RelayAction.h"
#include "ui/pages/model/PrintShareModel.h"
#include "ui/widgets/Card.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Switch.h"

#include <QScrollArea>

namespace corvane {

namespace {

Label* caption(const QString& text) {
    return (new Label(text, Type::caption, Tone::secondary))->wrapped();
}

}

PrintShareTab::PrintShareTab(AppServices services, const QString& deviceURI)
    : m_model(std::make_shared<PrintShareModel>(services, deviceURI)) {
    auto* failureText = (new Label({}, Type::callout))->wrapped();
    auto* failure = new Banner(CardLook::tinted(Tone::velmoraError), column({failureText}));
    QWidget* notice = makeNotice();
    QWidget* controls = makeShareControls();
    setLayout(column({scrolling(column({failure, notice, controls, stretch}, {.spacing = 14, .margins = 20}))}));

    observe(*m_model, this, [=, this] {
        failureText->setText(m_model->failure());
        failure->setVisible(!m_model->failure().isEmpty());
        notice->setVisible(m_model->notice().has_value());
        controls->setVisible(!m_model->notice());
    });
}

void PrintShareTab::followDeviceURI(const QString& deviceURI) {
    m_model->followDeviceURI(deviceURI);
}

QWidget* PrintShareTab::makeNotice() {
    auto* title = (new Label({}, Type::headline))->wrapped();
    auto* text = (new Label({}, Type::callout, Tone::secondary))->wrapped();
    observe(*m_model, this, [=, this] {
        const auto notice = m_model->notice().value_or(PrintShareModel::Notice{});
        title->setText(notice.title);
        text->setText(notice.text);
    });
    return group(column({title, text}, {.spacing = 6}));
}

QWidget* PrintShareTab::makeShareControls() {
    auto* print = new Switch(
        "Share this printer for printing", [this](bool isOn) { m_model->setPrint(isOn); }, Type::headline);
    observe(*m_model, this, [=, this] { print->setChecked(m_model->setting().print); });
    Label* printCaption =
        caption(compose("Other computers and phones on your network can find it and print to it through this {}.",
                        SystemWords::here().computer));
    printCaption->setIndent(Switch::titleIndent);

    return group(
        column({column({print, printCaption}, {.spacing = 2}), divider(),
                column({new Label("Buttons other computers may use", Type::headline),
                        caption("Off by default. Each one works only while the printer is shared for printing."),
                        makeControlSwitches()},
                       {.spacing = 6}),
                caption("Never available to other computers: settings changes, factory reset, firmware upload, "
                        "Wi-Fi / Ethernet / Bluetooth setup and free-form commands. Raw Print refuses commands that "
                        "change printer settings.")},
               {.spacing = 14}));
}

QLayout* PrintShareTab::makeControlSwitches() {
    auto* switches = column({}, {.spacing = 6, .margins = {8, 2, 0, 0}});
    for (const RelayAction::Control& control : RelayAction::controls) {
        const QString id = control.id;
        auto* allowed = new Switch(control.title, [=, this](bool isOn) { m_model->setAllowed(id, isOn); });
        observe(*m_model, this, [=, this] {
            allowed->setChecked(m_model->setting().allowed.contains(id));
            allowed->setEnabled(m_model->setting().print);
        });
        switches->addWidget(allowed);
    }
    return switches;
}

void PrintShareTab::showEvent(QShowEvent*) {
    m_model->load();
}

}
