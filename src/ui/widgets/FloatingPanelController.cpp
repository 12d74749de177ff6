/*
 * Keeps a map from identifier to open window and moves those windows along with the anchor. show
 * reuses, replaces or creates a panel; close asks a window to go. Neither removes the entry
 * itself: forget does so once the window is really hidden or destroyed, so a window that refuses
 * to close stays registered.
 */
#include "ui/widgets/FloatingPanelController.h"

#include <QDialog>
#include <QMoveEvent>
#include <QScreen>

#include <algorithm>

namespace corvane {

namespace {

// An empty function counts as not busy; calling it would throw.
bool isBusy(const PanelContent& content) {
    return content.isBusy && content.isBusy();
}

}

void bringForward(QWidget& window) {
    // Other state flags, such as maximised, are kept. The window must be shown before it can be
    // raised and activated.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

FloatingPanelController::FloatingPanelController(QWidget* anchor) : m_anchor(anchor) {
    if (anchor)
        anchor->installEventFilter(this);
}

FloatingPanelController::~FloatingPanelController() {
    // The map is emptied first, because deleting a window calls forget, which would otherwise
    // remove entries from the map being walked.
    for (const OpenEntry& entry : std::exchange(m_openPanels, {}))
        delete entry.content.widget;
}

bool FloatingPanelController::show(const PanelOptions& options, const std::function<PanelContent()>& make) {
    if (const auto open = m_openPanels.constFind(options.id); open != m_openPanels.cend()) {
        const bool isSame = open->contentKey == options.contentKey;
        // Copied out, as isSame is, because close can remove the entry and leave the iterator
        // invalid. Two missing content keys count as the same.
        QWidget* old = open->content.widget;
        if (!isSame && !isBusy(open->content))
            close(options.id);
        // Looks again, since the window may have refused to close. The old panel then comes
        // forward, and the result is false because its content differs.
        if (panel(options.id)) {
            bringForward(*old);
            return isSame;
        }
    }

    // Called only when no panel is left under this identifier. The widget it returns must not be
    // null.
    const PanelContent content = make();
    QWidget* window = content.widget;
    const bool isAnchored = m_anchor && m_anchor->isVisible();
    // The anchor comes first so that the panel ends up in front of it.
    if (isAnchored)
        bringForward(*m_anchor);
    // Qt::Window keeps the panel a window of its own although it has a parent. Without a parent it
    // neither follows the anchor nor is placed beside it.
    window->setParent(isAnchored ? m_anchor.data() : nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(options.title);
    window->resize(options.size);
    place(*window);

    m_openPanels.insert(options.id, {content, options.contentKey});
    window->installEventFilter(this);
    // Covers a window deleted without being hidden first. Its widget part is gone by then, so
    // forget compares the address and calls nothing on it.
    connect(window, &QObject::destroyed, this, &FloatingPanelController::forget);
    bringForward(*window);
    return true;
}

void FloatingPanelController::close(const QString& id) {
    QWidget* window = panel(id);
    if (!window)
        return;
    const QList<QDialog*> dialogs = window->findChildren<QDialog*>();
    // findChildren lists a dialog before those nested in it, so the reversed list starts at the
    // inner end.
    for (QDialog* dialog : QList(dialogs.crbegin(), dialogs.crend())) { // The innermost first.
        if (dialog->isVisible())
            dialog->reject();
    }
    window->close();
}

QWidget* FloatingPanelController::panel(const QString& id) const {
    return m_openPanels.value(id).content.widget;
}

QWidget* FloatingPanelController::busyPanel() const {
    const auto busy = std::find_if(m_openPanels.begin(), m_openPanels.end(),
                                   [](const OpenEntry& entry) { return isBusy(entry.content); });
    return busy == m_openPanels.end() ? nullptr : busy->content.widget;
}

QPoint FloatingPanelController::placement(QSize size, const QRect& anchor, const QRect& screen) {
    constexpr int anchorInset = 24;
    constexpr int screenInset = 8;
    // For a panel 400 wide and an anchor at x = 600 that is 1000 wide, x would be 1176. A screen
    // of 1440 from 0 gives room from 8 to 1432, so the panel moves back to 1032.
    const QRect room = screen.adjusted(screenInset, screenInset, -screenInset, -screenInset);
    const int x = anchor.x() + anchor.width() - size.width() - anchorInset;
    const int y = anchor.y() + anchorInset;
    // A panel that is larger than the screen keeps its top right corner, with the close button, in reach.
    return {std::min(std::max(x, room.x()), room.x() + room.width() - size.width()),
            std::max(std::min(y, room.y() + room.height() - size.height()), room.y())};
}

void FloatingPanelController::place(QWidget& window) const {
    if (const QWidget* anchor = window.parentWidget())
        window.move(placement(window.size(), anchor->frameGeometry(), anchor->screen()->availableGeometry()));
    else
        window.move(window.screen()->availableGeometry().center() - window.rect().center());
}

bool FloatingPanelController::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_anchor) {
        // Not `Close`, which the window may refuse, nor `Hide`, which also comes when it is minimised.
        if (event->type() == QEvent::HideToParent)
            forget(watched);
    } else if (event->type() == QEvent::Move) {
        const auto* move = static_cast<QMoveEvent*>(event);
        for (const OpenEntry& entry : std::as_const(m_openPanels)) {
            // Shifts by the anchor's own step, which keeps any offset the user has given the
            // panel.
            if (QWidget* window = entry.content.widget; window->parentWidget())
                window->move(window->pos() + move->pos() - move->oldPos());
        }
    }
    return false;
}

void FloatingPanelController::forget(const QObject* window) {
    // Matched by window, not identifier: a closed window is deleted later, when a new one may
    // already stand under the same identifier. A second call for the same window finds nothing.
    m_openPanels.removeIf([window](const auto& entry) { return entry.value().content.widget == window; });
}

}
