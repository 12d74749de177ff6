/*
 * Starts the engine on a given host and holds the test until that engine's serving file lists the
 * wanted queue.
 */
#include "system/share/TwoHostsTest.h"

#include "link/EngineStatusFiles.h"

#include <QFile>

namespace corvane::test {

std::unique_ptr<Process> TwoHostsTest::startEngine(const Host& on, const QString& queueKey, bool hasUSB) {
    QStringList command{"env"};
    for (const char* variable : {"LD_PRELOAD", "UMOCKDEV_DIR"}) {
        if (hasUSB)
            command.append(QString(variable) + u'=' + qEnvironmentVariable(variable));
    }
    const QString servingFile = EngineServingFile::path(on.paths());
    // A file left by an earlier engine could already list the key and end the wait below too soon.
    QFile::remove(servingFile);

    auto engine = on.start(command + QStringList{testhost::program("corvane"), "--print-engine"});
    EXPECT_TRUE(eventually([&] {
        return EngineServingFile::keys(EngineServingFile::load(servingFile)).contains(queueKey);
    })) << engine->output().toStdString();
    return engine;
}

}
