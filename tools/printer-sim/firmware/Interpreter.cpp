/*
 * Turns the bytes of one session into changes to the shared machine and into replies. feed() puts
 * bytes into the splitter and takes out whole commands; obey() first applies what overrides a
 * command (a hang, a program being downloaded, a script), and run() sends the rest by kind to the
 * escape, line, ZPL or firmware handler. Handlers answer with a text, which is empty for a command
 * obeyed in silence, or with nullopt for one that they do not know. finish() comes last, since it
 * closes the splitter and starts the clock of a restart that a command asked for.
 */
#include "printer-sim/firmware/Interpreter.h"

#include "printer-sim/firmware/ConfigReport.h"
#include "printer-sim/firmware/FirmwareImage.h"
#include "printer-sim/firmware/NetworkCommands.h"
#include "printer-sim/firmware/SettingCommands.h"
#include "printer-sim/firmware/ZplDevice.h"

#include <algorithm>
#include <map>

namespace corvane::sim {

namespace {

// Understood, with nothing to send. A Reply made from it still holds a value, which is what sets
// it apart from std::nullopt.
const QByteArray noReply = "";

/// Lights, sounds and paper movements: understood and recorded, but the model has nothing that they would change.
bool isMechanical(const QByteArray& name) {
    static const QByteArrayList names{"!EXIT", "SOUND",    "BEEP",     "DELAY",    "HOME",
                                      "CUT",   "FEED",     "BACKFEED", "FORMFEED", "EOP",
                                      "REM",   "SET LED1", "SET LED2", "SET LED3", "SET PARTIAL_CUTTER"};
    return names.contains(name);
}

/// What a mechanical command costs the paper and the mechanism: a feed its length in dots, a form feed or going home
/// up to the next label, a cut and a beep the time that they take, a sound or a pause as long as it asks for.
void work(Machine& machine, const Line& line) {
    using namespace std::chrono_literals;
    const Settings& settings = machine.state.settings;
    // A missing, unreadable or negative parameter counts as 0, so the work time never goes down.
    // SOUND reads its second parameter: "SOUND 3,200" takes 200 ms.
    const auto milliseconds = [&](qsizetype index) {
        return std::chrono::milliseconds(std::max(line.integer(index).value_or(0), 0));
    };
    // The division is in double, so a feed of 100 dots at 200 dpi moves half an inch rather than
    // none.
    if (line.name == "FEED" || line.name == "BACKFEED")
        machine.feed(double(line.integer(0).value_or(0)) / machine.identity.dpi);
    else if (line.name == "FORMFEED" || line.name == "HOME")
        machine.feed(settings.paperInches.height() + settings.gapInches);
    else if (line.name == "CUT")
        machine.takeTime(500ms);
    else if (line.name == "BEEP")
        machine.takeTime(200ms);
    else if (line.name == "SOUND")
        machine.takeTime(milliseconds(1));
    else if (line.name == "DELAY")
        machine.takeTime(milliseconds(0));
}

// At most 40 bytes, percent-encoded so that binary data can stand in an error text: an escape
// character shows as %1B, while the listed punctuation stays as it is.
QString excerpt(QByteArrayView bytes) {
    return bytes.first(std::min<qsizetype>(bytes.size(), 40)).toByteArray().toPercentEncoding(" !\"(),:;=^");
}

}

Interpreter::Interpreter(Machine& machine, Transport transport, const SessionRecord& session)
    : m_machine(machine), m_session(session), m_tspl(machine, transport), m_zpl(machine, transport) {}

QByteArrayList Interpreter::feed(QByteArrayView bytes) {
    // Only the first call takes over an image that an earlier session left, and the exchange
    // empties the machine's copy so that no second session gets it too. The image goes into the
    // splitter ahead of the new bytes.
    if (!std::exchange(m_hasBegun, true)) {
        const QByteArray image = std::exchange(m_machine.unfinishedImage, {});
        if (image.startsWith('^')) // The label of a ZPL image goes on too.
            m_zpl.run({.kind = Command::Kind::zpl, .text = "^XA"});
        m_splitter.append(image);
    }
    m_splitter.append(bytes);
    QByteArrayList replies;
    while (const std::optional<Command> command = nextOf(m_splitter)) {
        // A silent command and one that was not understood both come back empty here; the
        // difference has already been dealt with in obey().
        if (const QByteArray reply = obey(*command); !reply.isEmpty())
            replies.append(reply);
    }
    return replies;
}

QByteArrayList Interpreter::finish(bool hostLetGo) {
    // Must precede feed({}), which then obeys the commands that only the end of the input
    // completes. If no bytes ever came, that call is the session's first and also takes over a
    // waiting image.
    m_splitter.endInput();
    const QByteArrayList replies = feed({});
    if (m_splitter.awaitsImageBytes() && hostLetGo)
        m_machine.unfinishedImage = m_splitter.rest().toByteArray();
    // An image kept for the next session is still in the splitter here, so it is recorded as cut
    // short as well. At most one complaint is made: bytes left over hide an unfinished label.
    if (!m_splitter.rest().isEmpty())
        m_machine.complain("cut short: " + excerpt(m_splitter.rest()));
    else if (m_tspl.isUnfinished() || m_zpl.isUnfinished())
        m_machine.complain("cut short: a label was begun and not printed");
    // The time counts from the end of the session, not from the command; until now restart() has
    // only set the flag.
    if (m_wantsRestart)
        m_machine.restartEndsAt = Instant::clock::now() + m_machine.state.restartTime;
    return replies;
}

QByteArray Interpreter::obey(const Command& command) {
    // After a hang the session swallows its commands without a reply or a record. The command that
    // brought the hang on still gets its scripted reply, since the flag is set after this test.
    if (m_hangs)
        return noReply;
    // Only lines are captured; an escape, a ZPL command or firmware in between is obeyed at once.
    // Captured lines use up no script and are not recorded as commands.
    if (m_program && command.kind == Command::Kind::line) {
        // A program's lines are kept, not obeyed, up to its end.
        if (command.text.toUpper() != "EOP") {
            // The line end is put back because runProgram() splits the stored text into commands
            // again.
            m_programText += command.text + "\r\n";
            return noReply;
        }
        // Comes before reset(), which destroys the name. The exchange leaves the buffer empty for
        // the next program.
        m_machine.state.files.insert(m_program->name, {std::exchange(m_programText, {}), m_program->inFlash});
        m_program.reset();
        return noReply;
    }
    Reply reply;
    // A script stands in for the command: run() is not called, so nothing that the command would
    // have changed is changed.
    if (const std::optional<ScriptedReply> script = m_machine.takeScript(command.text)) {
        m_hangs = script->hangs;
        reply = script->reply;
    } else {
        reply = run(command);
    }
    // Tests for a value, not for text, so an empty reply counts as understood. Both label jobs are
    // told of a command that was not, whichever language it was in.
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
    case Command::Kind::zpl:
        // A TSPL query that looks like ZPL, so it is picked out before the ZPL handlers see it.
        if (command.text.startsWith("~!"))
            return runQuery(command.text);
        // Here nullopt only means "not a device command" and is no error: the command goes on to
        // the label job, and whatever that makes of it, run() reports it as understood.
        if (const Reply reply = runZplDevice(command))
            return reply;
        if (command.text.startsWith("~JR"))
            restart();
        else
            m_zpl.run(command);
        break;
    }
    return noReply;
}

Interpreter::Reply Interpreter::runEscape(const QByteArray& text) {
    if (text == "\x1b!?") {
        // Bit 20 says that it is printing, which for this model is while any connection brings it work.
        QByteArray status = m_machine.state.status;
        // The bit is set in a copy, so the stored status stays as it was: 0x00 goes out as 0x20
        // while the printer is at work. An empty status has no byte to mark and sends nothing.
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

// The handlers are asked in a fixed order and the first that knows the line wins, so moving one
// can change who gets a name that two of them know. The network commands come last, and their
// nullopt is final.
Interpreter::Reply Interpreter::runLine(const Command& command) {
    const Line line = Line::parse(command.text);
    PrinterState& state = m_machine.state;
    if (line.name == "OUT")
        return evaluate(line.parameters);
    if (line.name == "ALLCONFIG")
        return configReport(m_machine.identity, state);
    if (line.name == "INITIALPRINTER") {
        // Resets the saved ZPL set-up too, which restart() would bring back. Files, the label
        // count and the firmware version are outside the settings and stay.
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
        // Reached only when applySetting() has accepted the line, so a calibration that it refuses
        // prints no sheet here.
        if (calibrations.contains(line.name))
            m_machine.printSheet(Sheet::Kind::calibration);
        return noReply;
    }
    if (isMechanical(line.name)) {
        work(m_machine, line);
        return noReply;
    }
    if (m_tspl.run(line, command.data))
        return noReply;
    if (const Reply reply = runDevice(line, command.data))
        return reply;
    return runNetworkCommand(line, m_machine.identity, state);
}

/// Files and programs, the lights, firmware updates and the other replies.
Interpreter::Reply Interpreter::runDevice(const Line& line, const QByteArray& data) {
    PrinterState& state = m_machine.state;
    if (runFileCommand(line, data, state.files))
        return noReply;
    if (const std::optional<Program> program = programBegun(line)) {
        // From the next line on, obey() keeps the lines until EOP. The buffer is empty at this
        // point, because the last EOP emptied it.
        m_program = program;
        return noReply;
    }
    // Looked up in capitals, the form in which runZplDevice() names the files that it stores.
    if (line.name == "RUN" && line.count() == 1)
        return runProgram(line.text(0).toUpper());
    if (line.name == "FILES") {
        m_machine.printSheet(Sheet::Kind::files);
        return noReply;
    }
    if (line.name == "UPDATE") { // Waits for firmware in its loader.
        restart();
        return noReply;
    }
    if (line.name == "OUTR") {
        const Reply text = evaluate(line.parameters);
        // OUT without its line end: evaluate() ends each text with CR LF, so there are always two
        // bytes to take off.
        return text ? Reply(text->chopped(2)) : std::nullopt;
    }
    if (line.name == "INPUT") // The prompt, and then it waits for an answer.
        return line.count() == 2 ? Reply(line.text(0)) : std::nullopt;
    if (line.name.startsWith("LED")) {
        // Line::parse() leaves the "=" with the parameters, so "LED1=ON" and "LED1 ON" both store
        // "ON".
        const QByteArray value = QByteArray(line.parameters).replace('=', ' ').trimmed();
        state.lights[line.name] = value;
        return noReply;
    }
    return std::nullopt;
}

/// TSPL's queries that begin with "~!", answered at once: model, code page and country, mileage, files, memory.
Interpreter::Reply Interpreter::runQuery(const QByteArray& text) const {
    const PrinterState& state = m_machine.state;
    const QByteArray query = text.mid(2, 1).toUpper();
    if (query == "T")
        return m_machine.identity.productName().toUtf8() + "\r";
    if (query == "I")
        return state.settings.codePage + "," + state.settings.country + "\r";
    if (query == "@")
        return QByteArray::number(state.labelsPrinted) + "\r";
    if (query == "F")
        return fileList(state.files);
    // Trimmed before the split, or a list ending in a line break would give an empty last piece.
    if (query == "A")
        return fileList(state.files).trimmed().split('\n').constLast().trimmed() + "\r"; // "… BYTES FREE"
    return std::nullopt;
}

Interpreter::Reply Interpreter::runZplDevice(const Command& command) {
    const QByteArray code = command.text.left(3);
    const std::optional<ZplEffect> effect = zplDeviceEffect(code);
    // Like the rest of ZPL, a "^" command counts only inside a label.
    if (!effect || (code.startsWith('^') && !m_zpl.isUnfinished()))
        return std::nullopt;
    PrinterState& state = m_machine.state;
    // Parameters arrive either as the command's data or behind its three-character code; data wins
    // when there is any.
    const QByteArray parameters = command.data.isEmpty() ? command.text.mid(3) : command.data;
    switch (*effect) {
    case ZplEffect::reply:
        return "\x02" + code.mid(1) + ',' + m_machine.identity.productName().toUtf8() + ',' + state.firmware.toUtf8() +
               "\x03\r\n";
    case ZplEffect::page: m_machine.printSheet(Sheet::Kind::configuration); break;
    case ZplEffect::calibration: m_machine.printSheet(Sheet::Kind::calibration); break;
    case ZplEffect::keep: state.settings.zplConfiguration[code] = parameters; break;
    // The first parameter, in capitals, is the name; the file holds the whole parameter text, name
    // included, and is marked as being in flash.
    case ZplEffect::store: state.files.insert(parameters.split(',').value(0).toUpper(), {parameters, true}); break;
    case ZplEffect::eraseGraphics: m_machine.storedGraphics.clear(); break;
    }
    return noReply;
}

std::optional<Command> Interpreter::nextOf(CommandSplitter& splitter) const {
    // Refreshed for each command, since the one just obeyed may have opened or closed a label. It
    // holds for a program's own splitter too, so a program started inside a label is read as
    // inside it.
    splitter.setIsInLabel(m_zpl.isUnfinished());
    return splitter.next();
}

// Runs the lines through obey(), so scripts, complaints and records apply to them as to the
// session's own. RUN itself is recorded after them, once it is done. A name that is not stored is
// answered with silence, not a complaint.
QByteArray Interpreter::runProgram(const QByteArray& name) {
    constexpr int deepest = 4; // A program that runs itself.
    const auto file = m_machine.state.files.constFind(name);
    // The count is the number of programs already running: the fourth nested RUN finds 3 and goes
    // ahead, the fifth finds 4 and does nothing.
    if (file == m_machine.state.files.cend() || m_programsRunning >= deepest)
        return noReply;
    ++m_programsRunning;
    CommandSplitter program;
    program.append(file->data);
    program.endInput();
    QByteArray replies;
    // `file` must not be used from here on: a command of the program can change the files and
    // leave the iterator stale.
    while (const std::optional<Command> command = nextOf(program))
        replies += obey(*command);
    --m_programsRunning;
    return replies;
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
    // At 203 dpi, "D=";GETSETTING$("A","B","DPI") gives D=203 and a line end. Only the third part
    // of the path is looked at, and a name that is not in the table adds nothing.
    for (const QByteArray& term : splitOutsideQuotes(expression, ';')) {
        if (term.startsWith(function) && term.endsWith(')')) {
            const QByteArrayList path = splitOutsideQuotes(term.mid(function.size()).chopped(1), ',');
            if (const auto value = information.find(unquoted(path.value(2))); value != information.end())
                text += value->second.toUtf8();
        } else if (unquoted(term) != term) {
            text += unquoted(term);
        } else {
            // Neither a known function nor a quoted text: one such term makes the whole expression
            // not understood, and the text gathered so far is dropped.
            return std::nullopt;
        }
    }
    return text + "\r\n";
}

QByteArray Interpreter::install(const Command& firmware) {
    // value() throws when there is no header, so a firmware command has to carry a line that
    // parse() accepts.
    const FirmwareHeader header = FirmwareHeader::parse(firmware.text).value();
    // Recorded before the checks, so refused images are in the list too.
    m_machine.firmwareImages.append(firmware.data);
    if (!header.vouchesFor(firmware.data)) {
        m_machine.complain("a corrupt firmware image");
        return "+ERR checksum\r\n";
    }
    if (m_machine.faults.rejectsFirmware)
        return "+ERR image rejected\r\n";
    // The version comes from the header line alone. The reply can still go out after restart(),
    // because the restart waits for finish().
    m_machine.state.firmware = header.version;
    restart();
    return "+OK\r\n";
}

// Changes the state at once but leaves the session running; finish() begins the time that the
// printer is away. The TSPL settings, the label count and the records are not touched.
void Interpreter::restart() {
    PrinterState& state = m_machine.state;
    ++state.restarts;
    state.wifi.reset();
    // Like a power cycle: ZPL's set-up is what was saved, and the memory and the lights are empty.
    state.settings.zpl = state.settings.zplSaved;
    forgetMemory(state.files);
    state.lights.clear();
    m_machine.storedGraphics.clear();
    m_machine.keptZplImage = {};
    m_machine.zplJustification = "0";
    m_wantsRestart = true;
}

}
