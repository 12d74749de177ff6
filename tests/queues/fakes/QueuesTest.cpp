/*
 * Imitates a running engine through its port and serving file, and turns the installer's log into
 * text.
 */
#include "queues/fakes/QueuesTest.h"

#include "link/EngineURI.h"

namespace corvane::test {

void startFakeEngine(Runtime runtime, FakeNetwork& network, const QList<ServingEntry>& printers) {
    network.listen("127.0.0.1", EngineURI::port);
    const QString path = EngineServingFile::path(runtime.paths);
    // Saving stamps the file with the system's time; the runtime's clock may stand elsewhere, so
    // the time is set from it.
    EXPECT_TRUE(EngineServingFile::save(path, printers) && setModificationTime(path, runtime.clock.now()));
}

QString logMessages(const InstallerState& state) {
    QStringList messages;
    for (const LogEntry& entry : state.logEntries())
        messages.append(entry.message);
    return messages.join(u'\n');
}

}
