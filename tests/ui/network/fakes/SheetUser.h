/// A person at a network set-up sheet.
#pragma once

#include "printer-sim/SimulatedPrinter.h"
#include "ui/network/ReconnectSheet.h"
#include "ui/widgets/fakes/Screen.h"

#include <QLineEdit>
#include <QPointer>

namespace corvane::test {

class SheetUser {
public:
    static constexpr char addressTab[] = "Static / DHCP IP Address";

    ~SheetUser() { delete m_sheet; }

    void open(const AppServices& services, const sim::SimulatedPrinter& printer, const QString& connectionType,
              SetupOccasion occasion = SetupOccasion::firstTime);
    /// Also lets a sheet that has closed be deleted.
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] ReconnectSheet& sheet() const { return *m_sheet; }

    void click(const QString& title) const { test::click(*m_sheet, title); }
    [[nodiscard]] bool canClick(const QString& title) const;
    void chooseTab(const QString& title) const;

    /// The visible field with that accessible name.
    [[nodiscard]] QLineEdit* field(const QString& name) const;
    void connectTo(const QString& ssid, const QString& password) const;
    void enterStatic(const QString& ip, const QString& mask, const QString& gateway) const;

    [[nodiscard]] QString text() const { return visibleText(*m_sheet); }
    [[nodiscard]] bool sees(const QString& part) const { return text().contains(part); }
    /// All that the open alert shows; empty when there is none.
    [[nodiscard]] QString alertText() const;

    /// Of the open alert, or else of the sheet.
    void screenshot(const QString& name) const;

private:
    QPointer<ReconnectSheet> m_sheet;
};

/// The commands that the printer got which begin with one of `words`, in order.
[[nodiscard]] QByteArrayList commandsOf(const sim::SimulatedPrinter& printer, const QByteArrayList& words = {"WIFI"});

}
