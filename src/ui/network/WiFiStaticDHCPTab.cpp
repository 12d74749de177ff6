#include "ui/network/WiFiStaticDHCPTab.h"

#include "ui/network/SheetFooter.h"
#include "ui/network/model/WiFiStaticDHCPModel.h"
#include "ui/widgets/Sheet.h"

namespace corvane {

WiFiStaticDHCPTab::WiFiStaticDHCPTab(const std::shared_ptr<WiFiStaticDHCPModel>& model) : AddressTab(model) {
    setLayout(withFooter(m_body, {stretch, m_update}));
    new AlertPresenter(model->staticConfirm, this);
    observe(*model, this, [this, &wifi = *model] { showState(wifi.isSending() ? wifi.sendingMessage() : QString()); });
}

}
