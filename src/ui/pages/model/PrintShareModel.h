/// Whether the printer behind a queue can be shared with other computers, and what they may do with it. Every change is
/// stored at once, and the engine honours it from its next request.
#pragma once

#include "share/ShareSettings.h"
#include "ui/widgets/model/AppServices.h"
#include "ui/widgets/model/ViewModel.h"

#include <optional>

namespace corvane {

class PrintShareModel : public ViewModel {
public:
    struct Notice {
        QString title;
        QString text;
    };

    PrintShareModel(AppServices services, QString deviceURI);

    /// Looks at the queue and the stored setting again.
    void load();
    /// The queue's device URI as the installed list now has it, which a reinstall of the queue may have changed.
    void followDeviceURI(const QString& deviceURI);

    /// Why this queue cannot be shared from here; nothing when it can.
    [[nodiscard]] const std::optional<Notice>& notice() const { return m_notice; }
    [[nodiscard]] const ShareSetting& setting() const { return m_setting; }

    /// Empty unless the last change could not be stored.
    [[nodiscard]] const QString& failure() const { return m_failure; }

    void setPrint(bool isShared);
    void setAllowed(const QString& controlID, bool isAllowed);

private:
    void update(const ShareSetting& wanted);

    const AppServices m_services;
    QString m_deviceURI;
    std::optional<Notice> m_notice;
    QString m_key;
    ShareSetting m_setting;
    QString m_failure;
};

}
