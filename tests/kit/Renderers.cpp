#include "kit/Renderers.h"

#include "core/Compose.h"
#include "core/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <functional>

#include <unistd.h>

namespace corvane::test {

namespace {

/// After the name come the state, the parent, and from the twelfth on the ticks in user and in system mode.
QStringList statusFields(qint64 pid) {
    const QString stat = QString::fromLatin1(Files::read(compose("/proc/{}/stat", pid)).value_or(""));
    return stat.contains("(corvane-render)") ? stat.section(") ", 1).split(u' ') : QStringList();
}

QList<qint64> renderersWhere(qint64 parent, const std::function<bool(const QStringList&)>& test) {
    QList<qint64> found;
    for (QDirIterator process("/proc", {"[0-9]*"}, QDir::Dirs); process.hasNext();) {
        const qint64 pid = QFileInfo(process.next()).fileName().toLongLong();
        const QStringList fields = statusFields(pid);
        if (fields.value(1).toLongLong() == parent && fields.value(0) != "Z" && test(fields))
            found.append(pid);
    }
    return found;
}

}

qint64 busyRenderer(qint64 parent) {
    const qint64 halfASecond = ::sysconf(_SC_CLK_TCK) / 2;
    return renderersWhere(parent,
                          [&](const QStringList& fields) {
                              return fields.value(11).toLongLong() + fields.value(12).toLongLong() >= halfASecond;
                          })
        .value(0);
}

QList<qint64> renderers(qint64 parent) {
    return renderersWhere(parent, [](const QStringList&) { return true; });
}

bool hasEnded(qint64 pid) {
    // Its first thread is a zombie while the others still end, and hold its descriptors until the last has ended.
    const QString folder = compose("/proc/{}", pid);
    const bool isAlone = QDir(folder + "/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() <= 1;
    return !QFileInfo::exists(folder) || (statusFields(pid).value(0) == "Z" && isAlone);
}

}
