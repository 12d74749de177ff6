#include "link/CrossProcessLock.h"

#include "core/Compose.h"
#include "core/Logger.h"
#include "core/Mac.h"
#include "core/SharedFiles.h"

#include <sys/file.h>

namespace corvane {

namespace {

QString sanitised(QString key) {
    for (QChar& character : key) {
        if (!character.isLetterOrNumber() && character != u'-')
            character = u'_';
    }
    return key.toLower();
}

}

std::optional<CrossProcessLock> CrossProcessLock::acquire(const Runtime& runtime, const QString& key,
                                                          Duration timeout) {
    SharedFiles::ensureFolder(runtime.paths.locks);
    const QString path = compose("{}/{}.lock", runtime.paths.locks, sanitised(key));
    UniqueFd file = SharedFiles::openOrCreate(path);
    if (!file) {
        // To the caller this looks like a busy printer, which would send support down the wrong road.
        Logger::warn("Lock", "cannot open the lock file " + path);
        return std::nullopt;
    }

    const Deadline deadline(runtime.clock, timeout);
    while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (deadline.hasPassed())
            return std::nullopt;
        runtime.clock.sleepFor(50ms);
    }
    return CrossProcessLock(std::move(file));
}

CrossProcessLock::~CrossProcessLock() {
    // Closing is not enough while a child that is just being started has a copy of the descriptor.
    if (m_file)
        ::flock(m_file.get(), LOCK_UN);
}

QString bluetoothLockKey(const QString& mac) {
    return "bt-" + macKey(mac);
}

}
