/// The configuration report that one settings window shows: where it comes from, and when the printer is asked again.
/// It only ever holds values of that window's printer.
#pragma once

#include "core/Completion.h"
#include "ui/settings/model/PrinterTarget.h"
#include "ui/settings/model/RefreshStatus.h"
#include "ui/widgets/model/ViewModel.h"

#include <vector>

namespace corvane {

class LiveConfiguration : public ViewModel {
public:
    /// Starts with what the registry remembers, so that there is something to show at once.
    explicit LiveConfiguration(PrinterTarget target);

    [[nodiscard]] const AllConfig& allConfig() const { return m_allConfig; }

    /// As of now: it changes with the time, without a signal.
    [[nodiscard]] RefreshStatus refreshStatus() const;

    [[nodiscard]] const InstalledPrinter& printer() const { return m_target.printer; }
    /// The same printer's newer record, from the installed list.
    void adoptLatest(const InstalledPrinter& printer);

    /// For when the Settings tab comes on screen. A network printer is never queried unasked.
    void tabAppeared();

    /// Returns at once while another read runs. A read that fails changes nothing.
    QCoro::Task<> refreshInformation();

    /// For when the printer's settings were changed: whatever was read before, or is being read, is out of date.
    QCoro::Task<> refreshAfterChange();

private:
    void seedAllConfigFromCache();
    QCoro::Task<std::optional<AllConfig>> read();
    [[nodiscard]] bool isOwnReport(const AllConfig& report) const;
    void show(const AllConfig& report, WallTime readAt);

    PrinterTarget m_target;
    AllConfig m_allConfig;
    std::optional<WallTime> m_lastRefreshed; // Nothing while the values are only the registry's.
    bool m_isRefreshing = false;
    std::vector<Completion<>> m_waitingForRead;
};

}
