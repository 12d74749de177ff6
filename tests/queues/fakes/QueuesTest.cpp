#include "queues/fakes/QueuesTest.h"

#include "core/Files.h"
#include "link/EngineURI.h"

namespace corvane::test {

void QueuesTest::serve(const QList<ServingEntry>& printers) {
    links.network.listen("127.0.0.1", EngineURI::port);
    const QString path = EngineServingFile::path(paths);
    EXPECT_TRUE(EngineServingFile::save(path, printers) && Files::setModificationTime(path, clock.now()));
}

QString QueuesTest::installerLog() const {
    QStringList messages;
    for (const LogEntry& entry : queues.state.logEntries())
        messages.append(entry.message);
    return messages.join(u'\n');
}

}
