/*
 * Turns the installer's state into a stack of warning banners. Signals from that state, the page's
 * model and the Bluetooth radio all lead to `refresh`, which asks `warnings` for the full list and
 * compares its texts with those on show. Only when they differ are the old banners cleared and new
 * ones built. A button in a banner just calls the model or the installer; the banner itself goes
 * when a later refresh no longer lists its warning.
 */
#include "ui/shell/SetupBanners.h"

#include "bluetooth/BluetoothServices.h"
#include "core/Compose.h"
#include "installer/DriverInstaller.h"
#include "platform/SystemWords.h"
#include "ui/shell/model/SetupPageModel.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"

namespace corvane {

namespace {

Label* labelOf(const BannerLine& line) {
    switch (line.style) {
    case BannerLine::Style::plain: return new Label(line.text, Type::callout);
    case BannerLine::Style::emphasized: return new Label(line.text, Type::callout.medium());
    case BannerLine::Style::footnote: return new Label(line.text, Type::caption, Tone::secondary);
    default: return new Label(line.text, Type::callout, Tone::secondary);
    }
}

QLayout* textsOf(const BannerText& text) {
    QBoxLayout* texts = column({(new Label(text.title, Type::headline))->wrapped()}, {.spacing = 3});
    for (const BannerLine& line : text.lines)
        texts->addWidget(labelOf(line)->wrapped()->selectable());
    // Takes up the spare height, so the texts stay at the top when the controls beside them are
    // taller.
    texts->addStretch();
    return texts;
}

QLayout* permissionControls(SetupPageModel& model) {
    return row({new Button(SystemWords::here().settingsButton, [&] { model.openBluetoothPermissionSettings(); })});
}

QLayout* printFailureControls(SetupPageModel& model) {
    auto* fix = new Button("Fix Bluetooth printing", {.kind = Button::Kind::primary}, [&] { model.openFixGuide(); });
    auto* dismiss = new Button("Dismiss", {.kind = Button::Kind::borderless, .style = Type::caption},
                               [&] { model.services.installer.dismissBluetoothPrintFailure(); });
    return column({fix, {dismiss, Qt::AlignRight}}, {.spacing = 6});
}

QLayout* unresponsiveControls(InstallerState& state, const QString& serial) {
    auto* dismiss =
        new Button({}, {.kind = Button::Kind::borderless, .symbol = "xmark.circle.fill", .tone = Tone::secondary},
                   [&state, serial] { state.dismissPrinterUnresponsive(serial); });
    // The button has a symbol and no title, so its name for screen readers has to be set apart.
    dismiss->setAccessibleName("Dismiss");
    setPlainToolTip(dismiss, "Dismiss");
    return row({dismiss});
}

}

SetupBanners::SetupBanners(SetupPageModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    setLayout(column({}));
    // Needed as the starting state: with no warnings, the first `refresh` finds both lists of
    // texts empty and returns before it reaches `setVisible`.
    hide();
    for (const auto signal :
         {&InstallerState::cupsAccessAdviceChanged, &InstallerState::bluetoothPermissionMissingChanged,
          &InstallerState::bluetoothPrintFailureChanged, &InstallerState::unresponsivePrintersChanged,
          &InstallerState::installedPrintersChanged, &InstallerState::unsavedRecordsFolderChanged})
        connect(&model.services.installer.state, signal, this, &SetupBanners::refresh);
    connect(&model, &ViewModel::changed, this, &SetupBanners::refresh);
    // The permission banner says why Bluetooth is blocked, which can change while it stays blocked.
    connect(&model.services.bluetooth.platform.radio, &BluetoothRadio::stateChanged, this, &SetupBanners::refresh);
    refresh();
}

// The order of the checks is the order on the page, from the top. With access advice and two
// unresponsive printers alone, the result has three entries: the advice, then one for each
// printer. Controls are given as functions, so a refresh that changes nothing builds no widgets.
QList<SetupBanners::Warning> SetupBanners::warnings() const {
    InstallerState& state = m_model.services.installer.state;
    QList<Warning> result;
    if (const QString advice = state.cupsAccessAdvice(); !advice.isEmpty())
        result.append({BannerTexts::cupsAccess(advice), CardLook::tinted(Tone::red)});
    if (const QString folder = state.unsavedRecordsFolder(); !folder.isEmpty())
        result.append({BannerTexts::unsavedRecords(folder), CardLook::tinted(Tone::orange)});
    if (state.bluetoothPermissionMissing())
        result.append(
            {BannerTexts::bluetoothPermission(m_model.services.bluetooth.permission, m_model.permissionSettingsNote()),
             CardLook::tinted(Tone::red), [this] { return permissionControls(m_model); }});
    if (const auto failure = state.bluetoothPrintFailure()) {
        result.append(
            {BannerTexts::bluetoothPrintFailure(failure->kind, m_model.bluetoothFixTarget(*failure).displayName,
                                                m_model.services.runtime.configuration.pairingPIN),
             CardLook::tinted(Tone::orange), [this] { return printFailureControls(m_model); }});
    }
    for (const UnresponsivePrinter& printer : state.unresponsivePrinters()) {
        // `printer` is copied because the function is called after this loop is over; `state`
        // refers to the installer's own object, not to a local one.
        result.append({BannerTexts::unresponsive(printer, state.installedPrinters()),
                       CardLook::tinted(Tone::orange, 0.12),
                       [&state, printer] { return unresponsiveControls(state, printer.serial); }});
    }
    return result;
}

void SetupBanners::refresh() {
    const QList<Warning> current = warnings();
    QList<BannerText> texts;
    for (const Warning& warning : current)
        texts.append(warning.text);
    // Stores the new texts and compares the old ones in one step. Looks and controls are not
    // compared, so the banners are rebuilt only when a text, or the number or order of them, has
    // changed.
    if (std::exchange(m_shown, texts) == texts)
        return; // A refresh of the lists must not take a button from under the pointer.

    clearLayout(layout());
    for (const Warning& warning : current) {
        // A warning without controls, such as the one for unsaved records, has an empty function,
        // which must not be called.
        layout()->addWidget(
            new Banner(warning.look, textsOf(warning.text), warning.makeControls ? warning.makeControls() : nullptr));
    }
    setVisible(!current.isEmpty());
}

}
