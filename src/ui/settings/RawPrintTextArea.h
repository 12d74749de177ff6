/// A text area for printer code that also takes dropped files. While it is read-only it refuses them.
#pragma once

#include "ui/widgets/Fields.h"

#include <QUrl>

namespace corvane {

class RawPrintTextArea : public TextArea {
public:
    using DropHandler = std::function<void(const QList<QUrl>& files)>;

    RawPrintTextArea(TextHandler onEdited, DropHandler onDropFiles);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// False for a drag without files, which is the text area's own business.
    bool answerFileDrag(QDropEvent& event);
    void setDropTargeted(bool isTargeted);

    const DropHandler m_onDropFiles;
    QWidget* m_dropHint;
};

}
