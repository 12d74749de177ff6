#include "ui/network/SSIDDropdown.h"

namespace corvane {

SSIDDropdown::SSIDDropdown(TextHandler onChosen) {
    setAccessibleName("SSID");
    connect(this, &QComboBox::activated, this,
            [this, onChosen = std::move(onChosen)](int index) { onChosen(m_ssids.value(index - 1)); });
}

void SSIDDropdown::display(const QStringList& ssids, const QString& selection) {
    if (ssids != m_ssids) {
        m_ssids = ssids;
        clear();
        addItem("— Select network —");
        addItems(ssids);
    }
    setCurrentIndex(int(ssids.indexOf(selection)) + 1);
}

}
