/// Sends a control action or raw data to a printer that another computer shares, through that computer's relay. Every
/// request ends in an `Answer` whose text is meant for the user, and none is ever repeated. Keeps no state; the
/// calling thread needs an event loop.
#pragma once

#include "core/Outcome.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

namespace corvane {

class Clock;
class SharedEngines;

namespace ShareRelayClient {

struct Target {
    QString host;
    int port = 0;
    QString serial;
    QString transport;

    bool operator==(const Target&) const = default;
};

struct Action {
    QString name; // One of `RelayAction::names`.
    std::optional<QString> mode;

    bool operator==(const Action&) const = default;
};

/// How a request ended. One that the sharing computer has taken and not finished is `isUnderWay`: it may still print,
/// so it is neither `ok` nor to be shown as a failure, which the user would answer by sending it again.
struct Answer : Outcome {
    bool isUnderWay = false;

    bool operator==(const Answer&) const = default;
};

/// Nothing unless the queue prints through another computer's engine and names a transport. Never waits.
[[nodiscard]] std::optional<Target> target(const SharedEngines& engines, const QString& deviceURI);

/// The action that stands for a printer command; nothing for a command that cannot be relayed.
[[nodiscard]] std::optional<Action> relayAction(const QString& command);

QCoro::Task<Answer> action(Clock& clock, Target target, Action action);
QCoro::Task<Answer> raw(Clock& clock, Target target, QByteArray data);

// The steps of the two.

[[nodiscard]] std::optional<QUrl> url(const Target& target, const QString& lastSegment);
[[nodiscard]] QByteArray actionBody(const Action& action);

/// What an HTTP answer means for the user.
[[nodiscard]] Answer describe(int status, const QByteArray& body);

}

}
