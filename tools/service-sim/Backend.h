/// What the two services know, and how they answer. No sockets and no lock: `ServiceSim` has both.
#pragma once

#include "service-sim/Http.h"

#include <QSet>

namespace corvane::sim {

struct AccessCode {
    QString hwid;
    QString status = "pending";
    qint64 sessionId = 0;
};

struct Backend {
    [[nodiscard]] HttpReply answer(const HttpRequest& request);

    /// Whether this asks for the support web socket with a token that is still good.
    [[nodiscard]] bool admitsSocket(const HttpRequest& request) const;

    QString applicationKey;

    QString termsVersion = "2.0";
    QString termsHTML = "<h3>Terms of use</h3><p>These are the terms of a simulated service.</p>";
    QMap<QString, QString> acceptedVersions; // By hardware id.

    QByteArray feed = "<rss><channel></channel></rss>";
    QByteArray package;

    QMap<QString, AccessCode> accessCodes;
    QSet<QString> tokens;
    qint64 lastSessionId = 0;
};

}
