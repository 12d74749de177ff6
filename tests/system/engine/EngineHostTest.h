/// The fixture of the engine's system tests: the real executable, and CUPS queues that print through it.
#pragma once

#include "ipp-client/IppRequest.h"
#include "kit/HostTest.h"
#include "printer-sim/LanPort.h"
#include "printer-sim/UsbPort.h"
#include "sample-label/SampleLabel.h"
#include "sample-label/Writers.h"

namespace corvane::test {

class EngineHostTest : public HostTest {
protected:
    void TearDown() override;

    /// Whether the registry knows the printers' MACs, as it does once discovery has seen them.
    enum class Listing { withMACs, withoutMACs };

    /// Lists the network printers in the registry, and starts the engine. Returns once it serves all of `queues`.
    void startEngine(const QList<const sim::NetworkPrinter*>& printers, const QStringList& queues,
                     Listing listing = Listing::withMACs, const testhost::Variables& variables = {});

    /// Lists them anew, as the application's discovery does when a printer has moved.
    void writeRegistry(const QList<const sim::NetworkPrinter*>& printers, Listing listing = Listing::withMACs) const;

    /// A plain driverless queue.
    static void addQueue(const Host& on, const QString& name, const QString& uri);

    /// A page of 4 x 6 inches of dots that do not compress, as a photograph's would, under a black bar as long as
    /// `number` times `barPoints`. Pages of the same number are the same.
    [[nodiscard]] static sample::PdfPage heavyPage(int number);
    static constexpr int barPoints = 20;

    /// The service manager's way: cupsd and what it runs end together, and cupsd starts once all have ended.
    static void restartCups(const Host& on);

    /// The path of a new file on that host.
    [[nodiscard]] static QString saved(const Host& on, const QString& name, const QByteArray& content);

    /// CUPS's word for the state of one of its jobs: "processing", "completed", "canceled".
    [[nodiscard]] static QString cupsJobState(const Host& on, int job);
    /// What CUPS shows beside one of its jobs: its `job-printer-state-message`.
    [[nodiscard]] static QString cupsJobMessage(const Host& on, int job);

    const sample::ShippingLabel label;
    const QByteArray pdf = label.as(sample::Format::pdf);
    std::unique_ptr<Process> engine;
};

}
