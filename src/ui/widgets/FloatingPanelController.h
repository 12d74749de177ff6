/// Opens the per-printer windows as panels that float over the main window, at most one for each identifier. The main
/// window has the application's one controller and passes it by reference; a test makes its own. Main thread only.
///
///     panels.show({.id = "firmware-upload", .contentKey = serial, .title = title, .size = {560, 520}}, [&] {
///         auto* sheet = new SomeSheet(model);
///         return PanelContent{sheet, [model] { return model->isUploading(); }};
///     });
#pragma once

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace corvane {

struct PanelOptions {
    QString id;
    std::optional<QString> contentKey; // Names what the panel shows, such as one printer.
    QString title;
    QSize size;
};

struct PanelContent {
    /// It becomes the panel's window, closes itself with `close()` and is deleted once closed.
    QWidget* widget = nullptr;
    /// While this says yes, the panel refuses to be replaced.
    std::function<bool()> isBusy;
};

class FloatingPanelController : public QObject {
public:
    /// Panels open near the top right corner of `anchor` and move with it. While it is not shown they are centred.
    explicit FloatingPanelController(QWidget* anchor = nullptr);
    ~FloatingPanelController() override;

    /// Brings the panel of that identifier forward when it has the same content or is busy. Otherwise closes it and
    /// opens one with what `make` returns. False when a busy panel kept the new content from being shown.
    bool show(const PanelOptions& options, const std::function<PanelContent()>& make);

    /// Closes the panel, and any dialog over it.
    void close(const QString& id);

    /// Null when none is open.
    [[nodiscard]] QWidget* panel(const QString& id) const;
    [[nodiscard]] QWidget* busyPanel() const;

    /// Where a panel goes: 24 pixels inside the anchor's top right corner, and 8 inside the screen.
    [[nodiscard]] static QPoint placement(QSize size, const QRect& anchor, const QRect& screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct OpenEntry {
        PanelContent content;
        std::optional<QString> contentKey;
    };

    void place(QWidget& window) const;
    void forget(const QObject* window);

    QPointer<QWidget> m_anchor;
    QMap<QString, OpenEntry> m_openPanels;
};

/// Shows the window, also from its icon, and gives it the keyboard.
void bringForward(QWidget& window);

}
