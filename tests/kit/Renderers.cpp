#include "kit/Renderers.h"

#include "core/Files.h"

#include <QDirIterator>

#include <unistd.h>

namespace corvane::test {

qint64 busyRenderer(qint64 parent) {
    const qint64 halfASecond = ::sysconf(_SC_CLK_TCK) / 2;
    for (QDirIterator process("/proc", {"[0-9]*"}, QDir::Dirs); process.hasNext();) {
        const QString stat = QString::fromLatin1(Files::read(process.next() + "/stat").value_or(""));
        // After the name come the state, the parent, and from the twelfth on the ticks in user and in system mode.
        const QStringList fields = stat.section(") ", 1).split(u' ');
        if (stat.contains("(corvane-render)") && fields.value(1).toLongLong() == parent &&
            fields.value(11).toLongLong() + fields.value(12).toLongLong() >= halfASecond)
            return process.fileName().toLongLong();
    }
    return 0;
}

}
