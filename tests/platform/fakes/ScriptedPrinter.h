/// What a fake printer does with the bytes that it gets, whichever way they come. Usable from any thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

namespace corvane::test {

/// Unless told otherwise it runs the `OUT` lines of an envelope, echoing its serial, and says nothing else.
class ScriptedPrinter {
public:
    using Responder = std::function<QByteArray(const QByteArray& written)>;

    explicit ScriptedPrinter(QString serial) : m_serial(std::move(serial)) {}

    /// Prints `reply` for each line that begins with `prefix`: `on("ALLCONFIG", report)`. The last rule wins.
    void on(const QByteArray& prefix, const QByteArray& reply);
    /// Answers every write in place of the rules. It runs on the writer's thread, and may block it. Null undoes it.
    void respondWith(Responder responder);
    void fallSilent();
    /// A connection breaks when it is given more than that many bytes; `std::nullopt` undoes it.
    void breakAfter(std::optional<qsizetype> bytes);

    /// What each connection has carried so far, in order; `received` is all of it.
    [[nodiscard]] QList<QByteArray> sessions() const;
    [[nodiscard]] QByteArray received() const { return sessions().join(); }

    // For the fake transports.
    struct Response {
        QByteArray reply;
        bool isBroken = false;
    };
    [[nodiscard]] qsizetype beginSession();
    [[nodiscard]] Response take(qsizetype session, const QByteArray& bytes);

private:
    [[nodiscard]] QByteArray run(const QByteArray& line) const;

    const QString m_serial;
    mutable std::mutex m_mutex;
    QList<std::pair<QByteArray, QByteArray>> m_rules;
    Responder m_responder;
    std::optional<qsizetype> m_breakAfter;
    QList<QByteArray> m_sessions;
};

}
