/// What the open windows show, as plain records, so that support sees what the user sees. The windows write them
/// whether or not Live Diagnostics is running. Made once in `app/`; main thread only.
#pragma once

#include <QMap>
#include <QObject>
#include <QStringList>

#include <optional>

namespace corvane {

/// Which printer the network set-up sheet is open for.
struct ReconnectSheetInfo {
    QString serial;
    QString model;
    QString connection;
    QString ip;
    QString mac;
    bool isFirstTimeSetup = false;
    int currentTab = 0;

    bool operator==(const ReconnectSheetInfo&) const = default;
};

/// The sheet's Connection Setup tab. The Wi-Fi password is never part of it.
struct ReconnectUIState {
    bool isWorking = false;
    QString workingMessage;
    bool isScanning = false;
    QStringList scannedSSIDs;
    QString selectedSSID;
    bool resultShow = false;
    bool resultSuccess = false;
    QString resultMessage;

    bool operator==(const ReconnectUIState&) const = default;
};

/// The sheet's address tab, for Wi-Fi or Ethernet.
struct StaticDHCPUIState {
    bool isDHCP = false;
    QString staticIP;
    QString subnetMask;
    QString gateway;
    bool isLoading = false;
    QString loadingMessage;
    bool loadFailed = false;
    QString loadFailReason;
    bool isSending = false;
    QString sendingMessage;
    bool alertOpen = false;
    QString alertMessage;

    bool operator==(const StaticDHCPUIState&) const = default;
};

struct PingTabUIState {
    QString pingIP;
    QString pingOutput;
    bool isPinging = false;

    bool operator==(const PingTabUIState&) const = default;
};

struct CommandTabUIState {
    QString commandText;
    QString commandResult;
    bool isSendingCommand = false;

    bool operator==(const CommandTabUIState&) const = default;
};

/// The sheets and alerts of the settings window.
struct SubsheetsUIState {
    bool renameOpen = false;
    QString renameText;
    bool rawPrintOpen = false;
    QString rawPrintText;
    bool rawPrintBusy = false;
    QString rawPrintStatus;
    bool powerTestOpen = false;
    std::optional<QString> infoEditorKind;
    QString infoEditorValue;
    QString infoEditorCurrent;
    bool preflightAlertOpen = false;
    QString preflightTitle;
    QString preflightMessage;
    bool reviewOpen = false;
    int reviewStars = 0;
    bool labelSizeOpen = false;
    bool saveAlertOpen = false;
    QString saveAlertMessage;
    bool resultAlertOpen = false;
    QString resultAlertMessage;
    QMap<QString, QString> pendingEdits;

    bool operator==(const SubsheetsUIState&) const = default;
};

struct FirmwareUploadUIState {
    bool open = true;
    QString serial;
    QString model;
    QString connection;
    QString fileName;
    qint64 fileSize = 0;
    QString transport;
    bool isUploading = false;
    qint64 bytesSent = 0;
    qint64 totalBytes = 0;
    bool finished = false;
    bool success = false;
    QString statusMessage;
    QStringList logLines;
    bool showIPConfirm = false;

    bool operator==(const FirmwareUploadUIState&) const = default;
};

class MirrorSignals : public QObject {
    Q_OBJECT

signals:
    void changed();
};

/// One record, or none while its window is not open. Writing an equal record signals nothing.
template <typename Record>
class Mirror : public MirrorSignals {
public:
    [[nodiscard]] const std::optional<Record>& value() const { return m_value; }

    void set(std::optional<Record> value) {
        if (m_value == value)
            return;
        m_value = std::move(value);
        emit changed();
    }
    void clear() { set(std::nullopt); }

private:
    std::optional<Record> m_value;
};

struct MirroredStates {
    Mirror<QString> openSettingsSerial; // Despite its name, the queue of the open settings window.
    Mirror<int> openSettingsCurrentTab;
    Mirror<QMap<QString, QString>> openSettingsAllConfig; // The report that it shows, with its secrets unmasked.
    Mirror<ReconnectSheetInfo> openReconnectInfo;
    Mirror<ReconnectUIState> openReconnectUIState;
    Mirror<StaticDHCPUIState> openStaticDHCPUIState;
    Mirror<PingTabUIState> openPingTabUIState;
    Mirror<CommandTabUIState> openCommandTabUIState;
    Mirror<SubsheetsUIState> openSubsheetsUIState;
    Mirror<FirmwareUploadUIState> openFirmwareUploadUIState;
};

/// A transcript as it is mirrored: when it is longer than 6000 characters, a line "… (<noun> truncated) …" and its
/// last 6000.
[[nodiscard]] QString mirroredTranscript(const QString& transcript, const QString& noun);

}
