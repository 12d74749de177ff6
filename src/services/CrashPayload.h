/// A crash report as it is stored and as the support service takes it.
#pragma once

#include "core/LogLine.h"
#include "services/WebClient.h"

#include <QList>

namespace corvane {

struct CrashFrame {
    std::optional<QString> symbol;
    std::optional<QString> file;
    std::optional<qint64> line;
    std::optional<QString> address;
    std::optional<QString> library;

    bool operator==(const CrashFrame&) const = default;
};

struct CrashPayload {
    QString reportUUID;
    QString hwid;
    QString platform = "Mac"; // The crash service files reports under this name only; a Linux report goes there too.
    std::optional<QString> appVersion;
    std::optional<QString> osVersion;
    std::optional<QString> deviceModel;
    QString crashType;
    std::optional<QString> exceptionName;
    std::optional<QString> exceptionReason;
    QList<CrashFrame> stackTrace; // Innermost first.
    std::optional<qint64> lastErrorCode;
    QList<LogLine> recentLogs;
    QMap<QString, QString> appState;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static std::optional<CrashPayload> fromJson(const QJsonValue& value);
};

QCoro::Task<WebReply> postCrash(const WebClient& web, const CrashPayload& payload);

}
