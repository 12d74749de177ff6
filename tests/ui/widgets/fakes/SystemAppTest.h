/// The fixture of a system test that runs the application's services in-process, over the test host's real CUPS, D-Bus,
/// Avahi and network, and the simulator's USB bus. Link against `ui_widgets_fakes` and `printer_sim`.
///
/// The services start at the first call of `services()`, so a test can change `configuration` and files before that.
#pragma once

#include "core/Workers.h"
#include "kit/HostTest.h"
#include "printer-sim/UsbPort.h"
#include "ui/widgets/fakes/FakeSystemSettings.h"
#include "ui/widgets/model/SystemServiceEdges.h"

namespace corvane::test {

class SystemAppTest : public HostTest {
protected:
    /// With a `FastClock`, say, which must outlive the services. Before anything else asks for them.
    void startServices(Clock& servicesClock) {
        sim::prepareUsbBus();
        m_edges.emplace(runtime(servicesClock), *systemSettings);
        m_set.emplace(runtime(servicesClock), m_edges->edges());
    }

    [[nodiscard]] AppServices services() {
        if (!m_set)
            startServices(clock);
        return m_set->services();
    }

    [[nodiscard]] DriverInstaller& installer() { return services().installer; }

    /// What the windows open for the desktop's settings. A test of the application's own sets it before the services
    /// start.
    SystemSettings* systemSettings = &fakeSettings;
    FakeSystemSettings fakeSettings;

    /// For a test that has run the main window: a rebuild of the lists may be waiting on a timer, which `settle` does
    /// not see. While it does, another one returns at once.
    void letRebuildsFinish() {
        const auto rebuilds = [&] {
            QCoro::Task<> rebuild = installer().refreshInstalledPrintersList(ListRebuild::Discovery::skip);
            if (rebuild.isReady())
                return false;
            await(std::move(rebuild));
            return true;
        };
        EXPECT_TRUE(eventually(rebuilds, 120s));
    }

    /// Ends the services as the program's own exit would, for a test that goes on with the processes that outlive the
    /// window. Later calls of `services()` would start them afresh.
    void stopServices() {
        settle(); // As in `TearDown`.
        EXPECT_TRUE(eventually([] { return Workers::waitForIdle({}); })) << "a worker is still running";
        m_set.reset();
        m_edges.reset();
    }

    void TearDown() override {
        settle(); // A flow between two of its workers would start the next on services that are gone.
        HostTest::TearDown();
        m_set.reset();
        m_edges.reset();
    }

private:
    std::optional<SystemServiceEdges> m_edges;
    std::optional<ServiceSet> m_set;
};

}
