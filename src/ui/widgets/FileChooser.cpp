#include "ui/widgets/FileChooser.h"

#include "ui/widgets/SheetPlacement.h"

#include <QHeaderView>

namespace corvane {

QFileDialog* FileChooser::make(QWidget* parent, const QString& title, const QString& filter) {
    auto* chooser = new QFileDialog(parent, title, QDir::homePath(), filter);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own sizes cut the files' sizes and dates short: the name takes what the other columns leave.
    chooser->resize(780, 480);
    if (auto* columns = chooser->findChild<QHeaderView*>()) {
        columns->setSectionResizeMode(QHeaderView::ResizeToContents);
        columns->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    placeSheet(*chooser);
    return chooser;
}

}
