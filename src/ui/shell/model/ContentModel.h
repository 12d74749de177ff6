/// The main window's content: which page is shown, and the refresh that keeps the printer lists current.
#pragma once

#include "core/Clock.h"
#include "ui/widgets/model/AppServices.h"
#include "ui/widgets/model/ViewModel.h"

namespace corvane {

class ContentModel : public ViewModel {
public:
    /// In the order of the content view's pages. The printer tool page has no tab button of its own.
    enum class Tab { printers, support, printerTool };

    explicit ContentModel(AppServices services);

    [[nodiscard]] Tab selectedTab() const { return m_selectedTab; }
    void selectTab(Tab tab) { change(m_selectedTab, tab); }

    /// The refresh runs only while the content is on screen.
    void appear();
    void disappear() { m_timer.stop(); }

private:
    QCoro::Task<> readSelectedPrinter();
    QCoro::Task<> refresh();
    QCoro::Task<> loadPrinters();

    const AppServices m_services;
    Timer m_timer;
    Tab m_selectedTab = Tab::printers;
};

}
