/// A settings window's end of remote support: while the window is open it takes the steps that are meant for its
/// printer, and shows support its sheets and alerts. Owned by the window; main thread only.
#pragma once

#include "support/MirroredStates.h"
#include "ui/settings/model/PrinterTools.h"

namespace corvane {

class RemoteBus;
struct RemoteStep;

class SettingsRemoteControl : public QObject {
public:
    explicit SettingsRemoteControl(PrinterTools tools, QObject* parent = nullptr);

private:
    template <typename... Arguments, typename Handler>
    void whileOpen(void (RemoteBus::*signal)(Arguments...), Handler handler);

    /// The queue's name decides, or else the serial. A step that names neither is for whichever window is open.
    [[nodiscard]] bool isAddressedHere(const RemoteStep& step) const;

    [[nodiscard]] SubsheetsUIState subsheetsState() const;
    void pushSubsheetsState();

    const PrinterTools m_tools;
    MoreSettingsModel& m_window;
    SubsheetsUIState m_published;
};

}
