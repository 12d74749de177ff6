/// The window's choosers of files to send to a printer. Each opens at the user's home, whatever folder the process was
/// started in (a desktop's launcher may give any, a test host gives "/"), wide enough to show the files' names, sizes
/// and dates whole, and deletes itself when it closes. GUI thread.
#pragma once

#include <QFileDialog>

namespace corvane::FileChooser {

/// Not open yet: the caller sets the file mode, connects to the selection and calls `open()`.
[[nodiscard]] QFileDialog* make(QWidget* parent, const QString& title, const QString& filter = {});

}
