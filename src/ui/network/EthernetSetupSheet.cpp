/*
 * Fills in the base tab for Ethernet: the host name goes above the body, the current address above
 * the form, and a sending spinner beside the update button. One observer refreshes them and then
 * calls the base's `showState`.
 */
#include "ui/network/EthernetSetupSheet.h"

#include "core/Text.h"
#include "ui/network/SheetFooter.h"
#include "ui/network/model/EthernetSetupModel.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Spinner.h"

namespace corvane {

namespace {

QLayout* fact(const QString& caption, Label* value, Insets margins = {}) {
    return row({new Label(caption, Type::callout, Tone::secondary), {value, 1}}, {.spacing = 0, .margins = margins});
}

}

EthernetSetupSheet::EthernetSetupSheet(const std::shared_ptr<EthernetSetupModel>& model) : AddressTab(model) {
    auto* hostName = (new Label({}, Type::callout.medium()))->elided();
    auto* sending = new Spinner;
    // Read once, here: no observer updates this address later.
    introduceForm(
        fact("Current IP: ", (new Label(orDash(model->initialPrinterIP()), Type::callout.medium()))->selectable()));
    setLayout(
        withFooter(column({fact("Host Name: ", hostName, {sheetMargin, 8}), divider(), {m_body, 1}}, {.spacing = 0}),
                   {stretch, sending, m_update}));

    // `ethernet` is a plain reference; the base class's shared pointer keeps the model alive as
    // long as this tab.
    observe(*model, this, [=, this, &ethernet = *model] {
        hostName->setText(orDash(ethernet.hostName()));
        sending->setVisible(ethernet.isSending());
        // Without a message, so sending leaves the form in view and only the spinner tells of it.
        showState();
    });
}

}
