/// The network set-up sheet: its header, its tabs, and the record that tells support that it is open. Each tab has a
/// model of its own; those of the address and ping tabs are made anew whenever their tab is selected.
#pragma once

#include "support/MirroredStates.h"
#include "ui/network/model/SetupContext.h"
#include "ui/widgets/model/ViewModel.h"

#include <memory>
#include <variant>

namespace corvane {

class ConnectionSetupModel;
class EthernetSetupModel;
class PingTabModel;
class SheetTabModel;
class WiFiStaticDHCPModel;

class ReconnectSheetModel final : public ViewModel {
    Q_OBJECT

public:
    enum class TabKind { connection, address, ping };

    struct Tab {
        TabKind kind;
        QString title;
        QString symbol;
    };

    using Page = std::variant<std::shared_ptr<ConnectionSetupModel>, std::shared_ptr<WiFiStaticDHCPModel>,
                              std::shared_ptr<EthernetSetupModel>, std::shared_ptr<PingTabModel>>;

    /// The sheet counts as open from here until `close`.
    explicit ReconnectSheetModel(SetupContext context);
    ~ReconnectSheetModel() override;

    /// Takes no more of support's steps and stops a ping. Flows on the printer go on to their end.
    void close();

    [[nodiscard]] const SetupContext& context() const { return m_context; }
    [[nodiscard]] QString title() const;
    /// Empty when the registry knows none.
    [[nodiscard]] QString knownMAC() const;

    [[nodiscard]] const QList<Tab>& tabs() const { return m_tabs; }
    [[nodiscard]] int selectedTab() const { return m_selectedTab; }
    /// An index beyond the tabs selects the nearest one.
    void selectTab(qint64 index);

    /// The model of the selected tab.
    [[nodiscard]] const Page& page() const { return m_page; }
    /// It is there whichever tab is selected, and even when its own is not offered.
    [[nodiscard]] ConnectionSetupModel& connectionSetup() const { return *m_connectionSetup; }

signals:
    void dismissRequested();

private:
    template <typename Model>
    [[nodiscard]] std::shared_ptr<Model> openTab();
    void enterPage();
    void leavePage();
    [[nodiscard]] ReconnectSheetInfo sheetInfo() const;
    [[nodiscard]] bool isPublished() const;

    const SetupContext m_context;
    const QList<Tab> m_tabs;
    int m_selectedTab = 0;
    bool m_isOpen = true;
    std::shared_ptr<ConnectionSetupModel> m_connectionSetup;
    Page m_page;
};

}
