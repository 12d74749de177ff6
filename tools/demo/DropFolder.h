/// Prints, through the test host's CUPS, what a person drops into a folder outside it: the folder has one folder for
/// each print queue, made as the queue appears, and a document dropped into one is printed on that queue with `lp`,
/// as any program would print. Then it moves on into "printed" or "not printed" beside it. Used on one thread.
#pragma once

#include "test-host/Host.h"

#include <QDir>
#include <QSet>

namespace corvane {

class DropFolder {
public:
    /// `path` is where this program sees the folder, `shownPath` where the person does.
    DropFolder(const QString& path, QString shownPath, const testhost::Host& host);

    /// Looks once for new queues and new documents. Blocks for as long as `lp` takes.
    void serve();

private:
    void print(const QString& queue, const QFileInfo& document);

    QDir m_folder;
    const QString m_shownPath;
    const testhost::Host& m_host;
    QSet<QString> m_queues;
};

}
