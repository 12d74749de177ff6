#include "printer-sim/firmware/Interpreter.h"

#include "printer-sim/firmware/ConfigReport.h"
#include "printer-sim/firmware/FirmwareImage.h"
#include "printer-sim/firmware/NetworkCommands.h"
#include "printer-sim/firmware/SettingCommands.h"

#include <algorithm>
#include <map>

namespace corvane::sim {

namespace {

const QByteArray noReply = "";

/// Lights, sounds and paper movements: understood and recorded, but the model has nothing that they would change.
bool isMechanical(const QByteArray& name) {
    static const QByteArrayList names{"!EXIT", "SOUND", "BEEP",     "DELAY",    "LED1",     "LED2",
                                      "LED3",  "HOME",  "CUT",      "FEED",     "BACKFEED", "FORMFEED",
                                      "EOP",   "REM",   "SET LED1", "SET LED2", "SET LED3", "SET PARTIAL_CUTTER"};
    return names.contains(name);
}

QString excerpt(QByteArrayView bytes) {
    return bytes.first(std::min<qsizetype>(bytes.size(), 40)).toByteArray().toPercentEncoding(" !\"(),:;=^");
}

}

Interpreter::Interpreter(Machine& machine, Transport transport, const SessionRecord& session)
    : m_machine(machine), m_session(session), m_tspl(machine, transport), m_zpl(machine, transport) {}

QByteArrayList Interpreter::feed(QByteArrayView bytes) {
    if (!std::exchange(m_hasBegun, true))
        m_splitter.append(std::exchange(m_machine.unfinishedImage, {}));
    m_splitter.append(bytes);
    QByteArrayList replies;
    while (const std::optional<Command> command = m_splitter.next()) {
        if (const QByteArray reply = obey(*command); !reply.isEmpty())
            replies.append(reply);
    }
    return replies;
}

void Interpreter::finish(bool hostLetGo) {
    m_splitter.endInput();
    std::ignore = feed({});
    if (m_splitter.awaitsImageBytes() && hostLetGo)
        m_machine.unfinishedImage = m_splitter.rest().toByteArray();
    if (!m_splitter.rest().isEmpty())
        m_machine.complain("cut short: " + excerpt(m_splitter.rest()));
    else if (m_tspl.isUnfinished() || m_zpl.isUnfinished())
        m_machine.complain("cut short: a label was begun and not printed");
    if (m_wantsRestart)
        m_machine.restartEndsAt = Instant::clock::now() + m_machine.state.restartTime;
}

QByteArray Interpreter::obey(const Command& command) {
    if (m_hangs)
        return noReply;
    Reply reply;
    if (const std::optional<ScriptedReply> script = m_machine.takeScript(command.text)) {
        m_hangs = script->hangs;
        reply = script->reply;
    } else {
        reply = run(command);
    }
    if (reply) {
        m_machine.commands.append(command.text);
    } else {
        m_machine.complain("not understood: " + excerpt(command.text));
        m_tspl.spoil();
        m_zpl.spoil();
    }
    return reply.value_or(noReply);
}

Interpreter::Reply Interpreter::run(const Command& command) {
    switch (command.kind) {
    case Command::Kind::escape: return runEscape(command.text);
    case Command::Kind::line: return runLine(command);
    case Command::Kind::firmware: return install(command);
    case Command::Kind::zpl: m_zpl.run(command); break;
    }
    return noReply;
}

Interpreter::Reply Interpreter::runEscape(const QByteArray& text) {
    if (text == "\x1b!?") {
        // Bit 20 says that it is printing, which for this model is while any connection brings it work.
        QByteArray status = m_machine.state.status;
        if (m_machine.isAtWork(m_session) && !status.isEmpty())
            status[0] = char(status[0] | 0x20);
        return status;
    }
    if (text == "\x1b!R" || text == "\x1b!C") {
        restart();
        return noReply;
    }
    // Leave line mode, feed, pause, resume, cancel.
    static const QByteArrayList harmless{"\x1b!exit", "\x1b!F", "\x1b!P", "\x1b!O", "\x1b!."};
    return harmless.contains(text) ? Reply(noReply) : std::nullopt;
}

Interpreter::Reply Interpreter::runLine(const Command& command) {
    const Line line = Line::parse(command.text);
    PrinterState& state = m_machine.state;
    if (line.name == "OUT")
        return evaluate(line.parameters);
    if (line.name == "ALLCONFIG")
        return configReport(m_machine.identity, state);
    if (line.name == "INITIALPRINTER") {
        state.settings = {};
        return noReply;
    }
    if (line.name == "SELFTEST") {
        m_machine.printSheet(Sheet::Kind::configuration);
        return noReply;
    }
    if (applySetting(line, m_machine.identity.dpi, state.settings)) {
        m_tspl.noteOption(line);
        static const QByteArrayList calibrations{"AUTODETECT", "GAPDETECT", "BLINEDETECT"};
        if (calibrations.contains(line.name))
            m_machine.printSheet(Sheet::Kind::calibration);
        return noReply;
    }
    if (isMechanical(line.name) || m_tspl.run(line, command.data))
        return noReply;
    return runNetworkCommand(line, m_machine.identity, state);
}

Interpreter::Reply Interpreter::evaluate(const QByteArray& expression) const {
    const std::map<QByteArray, QString> information{
        {"SERIAL", m_machine.faults.wrongSerial.value_or(m_machine.identity.serial)},
        {"MODEL", m_machine.identity.productName()},
        {"VERSION", m_machine.state.firmware},
        {"DPI", QString::number(m_machine.identity.dpi)},
    };
    const QByteArray function = "GETSETTING$(";
    QByteArray text;
    for (const QByteArray& term : splitOutsideQuotes(expression, ';')) {
        if (term.startsWith(function) && term.endsWith(')')) {
            const QByteArrayList path = splitOutsideQuotes(term.mid(function.size()).chopped(1), ',');
            if (const auto value = information.find(unquoted(path.value(2))); value != information.end())
                text += value->second.toUtf8();
        } else if (unquoted(term) != term) {
            text += unquoted(term);
        } else {
            return std::nullopt;
        }
    }
    return text + "\r\n";
}

QByteArray Interpreter::install(const Command& firmware) {
    const FirmwareHeader header = FirmwareHeader::parse(firmware.text).value();
    m_machine.firmwareImages.append(firmware.data);
    if (!header.vouchesFor(firmware.data)) {
        m_machine.complain("a corrupt firmware image");
        return "+ERR checksum\r\n";
    }
    if (m_machine.faults.rejectsFirmware)
        return "+ERR image rejected\r\n";
    m_machine.state.firmware = header.version;
    restart();
    return "+OK\r\n";
}

void Interpreter::restart() {
    ++m_machine.state.restarts;
    m_machine.state.wifi.reset();
    m_machine.storedGraphics.clear();
    m_wantsRestart = true;
}

}
