/// The commands that put printers' set-up back, owed where a send that carried another computer's set-up broke off
/// before them: the printer may have kept that set-up, and its next job must not print with it. One for each engine,
/// in `PrinterSender`; any thread.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <mutex>
#include <optional>

namespace corvane {

class OwedPutBacks {
public:
    /// Owes `commands` to the printer `serial`, in place of what was owed to it: they put back all that the printer
    /// had before the job that carried them, an earlier job's set-up included.
    void owe(const QString& serial, const QByteArray& commands) {
        const std::scoped_lock lock(m_mutex);
        m_owed.insert(serial, commands);
    }

    /// What is owed to `serial`, which the caller then sends, or owes again where that fails.
    [[nodiscard]] std::optional<QByteArray> take(const QString& serial) {
        const std::scoped_lock lock(m_mutex);
        const auto found = m_owed.constFind(serial);
        if (found == m_owed.cend())
            return std::nullopt;
        QByteArray commands = *found;
        m_owed.erase(found);
        return commands;
    }

    /// Owes `commands` again, unless something newer was owed meanwhile.
    void oweAgain(const QString& serial, const QByteArray& commands) {
        const std::scoped_lock lock(m_mutex);
        if (!m_owed.contains(serial))
            m_owed.insert(serial, commands);
    }

private:
    std::mutex m_mutex;
    QMap<QString, QByteArray> m_owed;
};

}
