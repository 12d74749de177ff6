#include "platform/fakes/ScriptedPrinter.h"

namespace corvane::test {

void ScriptedPrinter::on(const QByteArray& prefix, const QByteArray& reply) {
    const std::scoped_lock lock(m_mutex);
    m_rules.prepend({prefix, reply});
}

void ScriptedPrinter::respondWith(Responder responder) {
    const std::scoped_lock lock(m_mutex);
    m_responder = std::move(responder);
}

void ScriptedPrinter::fallSilent() {
    respondWith([](const QByteArray&) { return QByteArray(); });
}

void ScriptedPrinter::breakAfter(std::optional<qsizetype> bytes) {
    const std::scoped_lock lock(m_mutex);
    m_breakAfter = bytes;
}

QList<QByteArray> ScriptedPrinter::sessions() const {
    // Copies with storage of their own: Qt asks with a relaxed load whether an array is still shared before it grows
    // it in place, so the writer's thread could grow a session under the last reads of a copy just let go of.
    const std::scoped_lock lock(m_mutex);
    QList<QByteArray> copies;
    for (const QByteArray& session : m_sessions)
        copies.append(QByteArray(session.constData(), session.size()));
    return copies;
}

qsizetype ScriptedPrinter::beginSession() {
    const std::scoped_lock lock(m_mutex);
    m_sessions.emplace_back();
    return m_sessions.size() - 1;
}

ScriptedPrinter::Response ScriptedPrinter::take(qsizetype session, const QByteArray& bytes) {
    std::unique_lock lock(m_mutex);
    QByteArray& carried = m_sessions[session];
    carried += bytes;
    if (m_breakAfter && carried.size() > *m_breakAfter) {
        carried.truncate(*m_breakAfter);
        return {.isBroken = true};
    }
    if (const Responder responder = m_responder) {
        lock.unlock();
        return {.reply = responder(bytes)};
    }
    Response response;
    for (const QByteArray& line : bytes.split('\n'))
        response.reply += run(line.trimmed());
    return response;
}

QByteArray ScriptedPrinter::run(const QByteArray& line) const {
    for (const auto& [prefix, reply] : m_rules) {
        if (line.startsWith(prefix))
            return reply;
    }
    if (!line.startsWith("OUT \""))
        return {};
    const bool echoesSerial = line.endsWith(R"(GETSETTING$("SYSTEM","INFORMATION","SERIAL"))");
    return line.split('"').value(1) + (echoesSerial ? m_serial.toUtf8() : QByteArray()) + "\r\n";
}

}
