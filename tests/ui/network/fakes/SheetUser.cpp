/*
 * Acts on a real sheet the way a person would, finding buttons, tabs and fields by their visible
 * or accessible names and sending them events. Everything goes through one guarded pointer to the
 * current sheet, which open sets and which becomes null when that sheet is destroyed, so open must
 * come before the rest. Actions return without waiting for the work that they start.
 */
#include "ui/network/fakes/SheetUser.h"

#include "kit/Await.h"
#include "kit/Printing.h"

#include <QAbstractAnimation>
#include <QTabBar>
#include <QTest>

#include <algorithm>

namespace corvane::test {

void SheetUser::open(const AppServices& services, const sim::SimulatedPrinter& printer, const QString& connectionType,
                     SetupOccasion occasion) {
    // One sheet at a time: opening a second one destroys the first. Deleting is harmless when
    // there is none.
    delete m_sheet;
    const UnsetPrinter record{
        .model = printer.identity().model, .connectionType = connectionType, .serialNumber = printer.serial()};
    m_sheet = new ReconnectSheet(services, record, occasion);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->open();
}

bool SheetUser::isOpen() const {
    // Closing only schedules the deletion, and processing ordinary events may leave it pending.
    // Sending it here destroys a closed sheet, which clears the guarded pointer and makes the
    // result false.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return m_sheet;
}

bool SheetUser::canClick(const QString& title) const {
    const QAbstractButton* button = findButton(*m_sheet, title);
    return button && button->isEnabled();
}

void SheetUser::chooseTab(const QString& title) const {
    auto* tabs = m_sheet->findChild<QTabBar*>();
    for (int index = 0; index < tabs->count(); ++index) {
        if (tabs->tabText(index) == title)
            return QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    ADD_FAILURE() << "no tab " << title;
}

QLineEdit* SheetUser::field(const QString& name) const {
    // Pending events are handled first so that fields just shown or hidden are judged correctly. A
    // missing field throws, so callers never get a null pointer.
    QCoreApplication::processEvents();
    for (QLineEdit* edit : m_sheet->findChildren<QLineEdit*>()) {
        if (edit->isVisible() && edit->accessibleName() == name)
            return edit;
    }
    throw std::runtime_error("no field " + name.toStdString());
}

void SheetUser::connectTo(const QString& ssid, const QString& password) const {
    typeInto(field("Enter SSID"), ssid);
    typeInto(field("Password"), password);
    click("Connect");
}

void SheetUser::enterStatic(const QString& ip, const QString& mask, const QString& gateway) const {
    click("Static IP");
    typeInto(field("IP"), ip);
    typeInto(field("Subnet Mask"), mask);
    typeInto(field("Gateway"), gateway);
}

QString SheetUser::alertText() const {
    const QDialog* alert = openDialog(*m_sheet);
    return alert ? visibleText(*alert) : QString();
}

void SheetUser::screenshot(const QString& name) const {
    // A picture taken during a fade would differ from run to run, so every animation has to have
    // stopped.
    EXPECT_TRUE(eventually([this] {
        return std::ranges::all_of(m_sheet->findChildren<QAbstractAnimation*>(), [](const QAbstractAnimation* fade) {
            return fade->state() == QAbstractAnimation::Stopped;
        });
    }));
    // Looked up after the wait, so that the picture shows the alert that is open by then.
    QDialog* alert = openDialog(*m_sheet);
    test::screenshot(alert ? *alert : *m_sheet, "network-" + name);
}

QByteArrayList commandsOf(const sim::SimulatedPrinter& printer, const QByteArrayList& words) {
    QByteArrayList commands = printer.commands();
    // Works on a local copy, so the printer's own record stays complete. With no words at all,
    // nothing is kept.
    commands.removeIf([&](const QByteArray& command) {
        return std::ranges::none_of(words, [&](const QByteArray& word) { return command.startsWith(word); });
    });
    return commands;
}

}
