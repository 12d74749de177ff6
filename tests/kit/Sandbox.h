/// A `Runtime` for a unit test: folders of its own, a clock that stands still and scripted tools.
/// Including this header brings the rest of the kit.
#pragma once

#include "core/Runtime.h"
#include "kit/Await.h"
#include "kit/LogCapture.h"
#include "kit/Printing.h"
#include "kit/ScriptedRunner.h"
#include "kit/TestClocks.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace corvane::test {

/// Both fail the test when they cannot do their work.
void writeFile(const QString& path, const QByteArray& content);
[[nodiscard]] QByteArray readFile(const QString& path);
/// Ages or rejuvenates a file, which the product itself never does.
bool setModificationTime(const QString& path, WallTime time);

class Sandbox {
    QTemporaryDir m_folder;

public:
    Sandbox();
    ~Sandbox();

    [[nodiscard]] Runtime runtime() { return runtime(clock); }
    [[nodiscard]] Runtime runtime(Clock& otherClock) { return {paths, configuration, otherClock, defaults, tools}; }

    /// A path for a file of the test's own.
    [[nodiscard]] QString file(const QString& name) const { return m_folder.filePath(name); }

    /// Everything written to that file of the log folder so far.
    [[nodiscard]] QString logText(const QString& name) const;

    Paths paths;
    Configuration configuration;
    ManualClock clock;
    UserDefaults defaults;
    ScriptedRunner tools;
    LogCapture log;
};

/// A fixture with a sandbox. Workers come to rest before the members of a derived fixture are destroyed.
class SandboxTest : public testing::Test, protected Sandbox {
protected:
    void TearDown() override { settle(); }
};

}
