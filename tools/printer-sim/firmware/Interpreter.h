/// Obeys the commands of one session. Used with the machine locked.
#pragma once

#include "printer-sim/firmware/CommandSplitter.h"
#include "printer-sim/firmware/FileCommands.h"
#include "printer-sim/firmware/TsplJob.h"
#include "printer-sim/firmware/ZplJob.h"

namespace corvane::sim {

class Interpreter {
public:
    /// `session` is the record of the session that it serves.
    Interpreter(Machine& machine, Transport transport, const SessionRecord& session);

    /// The replies to the commands that `bytes` complete.
    [[nodiscard]] QByteArrayList feed(QByteArrayView bytes);

    /// The session has ended: obeys what the end completes, records what it left unfinished, and begins a restart that
    /// it asked for. When the host has let go, an image that still waits for bytes takes them from the next session, as
    /// one stream; when the link broke, the printer drops it. The replies to what only the end of the bytes completed.
    [[nodiscard]] QByteArrayList finish(bool hostLetGo);

private:
    /// A reply, which may be empty; nothing for a command that was not understood.
    using Reply = std::optional<QByteArray>;

    [[nodiscard]] std::optional<Command> nextOf(CommandSplitter& splitter) const;
    [[nodiscard]] QByteArray obey(const Command& command);
    [[nodiscard]] Reply run(const Command& command);
    [[nodiscard]] Reply runEscape(const QByteArray& text);
    [[nodiscard]] Reply runLine(const Command& command);
    [[nodiscard]] Reply runDevice(const Line& line, const QByteArray& data);
    [[nodiscard]] Reply runQuery(const QByteArray& text) const;
    [[nodiscard]] Reply runZplDevice(const Command& command);
    [[nodiscard]] Reply evaluate(const QByteArray& expression) const;
    [[nodiscard]] QByteArray runProgram(const QByteArray& name);
    [[nodiscard]] QByteArray install(const Command& firmware);
    void restart();

    Machine& m_machine;
    const SessionRecord& m_session;
    CommandSplitter m_splitter;
    TsplJob m_tspl;
    ZplJob m_zpl;
    bool m_hangs = false;
    bool m_wantsRestart = false;
    bool m_hasBegun = false;
    std::optional<Program> m_program; // Being downloaded, line by line.
    QByteArray m_programText;
    int m_programsRunning = 0;
};

}
