/// The network set-up sheet of one printer on USB. Its presenter only opens it:
///
///     SheetPresenter sheet(this, [&] { return new ReconnectSheet(services, printer, occasion); }, onClosed);
///
/// The sheet tells support that it is open, and closes itself when the user, a finished set-up or support says so.
/// What it has begun on the printer goes on to its end after that.
#pragma once

#include "ui/network/model/ReconnectSheetModel.h"

#include <QDialog>

#include <memory>

namespace corvane {

class ReconnectSheet : public QDialog {
public:
    /// A printer whose connection type is exactly "WiFi" gets the Wi-Fi tabs, any other the Ethernet ones.
    ReconnectSheet(const AppServices& services, const UnsetPrinter& printer, SetupOccasion occasion);
    ~ReconnectSheet() override;

    [[nodiscard]] ReconnectSheetModel& model() const { return *m_model; }

private:
    [[nodiscard]] QLayout* makeHeader();
    [[nodiscard]] QWidget* makePage() const;
    void showSelectedTab();

    const std::shared_ptr<ReconnectSheetModel> m_model;
    QLayout* m_pageSlot;
    int m_shownTab = -1;
};

}
