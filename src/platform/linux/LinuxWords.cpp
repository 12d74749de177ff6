/*
 * Holds the wording that the program shows and logs on Linux, as one constant table of fixed texts
 * and small functions. A caller gets the table from SystemWords::forLinux and passes what it
 * knows, such as a reply, an exit status or an address, to an entry, which returns the finished
 * sentence. Nothing here talks to a printer, runs a tool or keeps state. The helpers before the
 * table put a printer's raw answer into words and are shared by several entries, so the same
 * answer reads alike in each of them.
 */
#include "core/Compose.h"
#include "platform/SystemWords.h"

namespace corvane {

namespace {

/// Whether the printer's answer came whole, and the serial that it gave.
QString answerWords(const LoggedReply& reply) {
    // A whole reply with the serial X1 reads "the printer answered in full (serial 'X1')". The
    // quotes let a stray blank in the serial be seen.
    const QString serial = reply.serial.isEmpty() ? QString("no serial") : "serial '" + reply.serial + "'";
    return compose("the printer {} ({})", reply.whole ? "answered in full" : "did not answer in full", serial);
}

/// A module that has not joined a network reports 0.0.0.0.
QString readingWords(const std::optional<QString>& address) {
    return address && *address != "0.0.0.0" ? "address " + *address : QString("no address yet");
}

/// The reason that follows "+ERR" in a printer's line, as a reader can take it.
QString reasonOf(QString rest) {
    // Traced with " = :12 ": trimming leaves "= :12", the loop takes off "=" and then ":", and
    // "12" comes out as "error code 12".
    rest = rest.trimmed();
    // Trimmed again at every turn, since a blank may stand between two signs and would otherwise
    // end the loop too early.
    while (rest.startsWith('=') || rest.startsWith(':'))
        rest = rest.mid(1).trimmed();
    // Tested before the number, because a bare "+ERR" would otherwise be shown as a pair of quotes
    // with nothing between them.
    if (rest.isEmpty())
        return "no reason given";
    bool isNumber = false;
    // Only the flag counts. The text is shown as the printer wrote it, so "007" keeps its zeros,
    // and digits too large for an int are quoted like any other text.
    std::ignore = rest.toInt(&isNumber);
    return isNumber ? "error code " + rest : "'" + rest + "'";
}

/// A printer's line-by-line answer in words: how many commands it took, what it reported, what it refused and why,
/// and anything else that it wrote. "+OK" takes a command, "+OK=<value>" reports one, "+ERR…" refuses one; the line
/// "SERIAL = …" answers the probe that names the printer, and "end" says only that it read a whole image.
QString answerInWords(const QString& text) {
    // One counter and three lists, because the sentence groups the lines by kind and does not
    // follow the order in which they came.
    int taken = 0;
    QStringList values;
    QStringList refusals;
    QStringList rest;
    // Splitting at the line feed and trimming each piece copes with both "\n" and "\r\n", and
    // blank lines fall away.
    for (const QString& raw : text.split('\n')) {
        const QString line = raw.trimmed();
        // The order of the tests sorts each line into one kind at most. "+OK" must be the whole
        // line to count as a command taken, so "+OK 5" is neither that nor a value and is quoted
        // among the rest. The 4 in both calls of mid is the length of "+ERR" and of "+OK=". The
        // marker "end" and the word SERIAL are matched in exactly this case, unlike the other two.
        if (line.startsWith("+ERR", Qt::CaseInsensitive))
            refusals += reasonOf(line.mid(4));
        else if (line.compare("+OK", Qt::CaseInsensitive) == 0)
            ++taken;
        else if (line.startsWith("+OK=", Qt::CaseInsensitive))
            values += "'" + line.mid(4) + "'";
        else if (!line.isEmpty() && line != "end" && !line.startsWith("SERIAL"))
            rest += "'" + line + "'";
    }
    // Two lines "+OK", then "+OK=7", "+ERR=3" and "end" give "it took 2 commands; it reported '7';
    // it refused one (error code 3)".
    QStringList parts;
    if (taken > 0)
        parts += compose("it took {} command{}", taken, taken == 1 ? "" : "s");
    if (!values.isEmpty())
        parts += "it reported " + values.join(", ");
    // The reasons were already put into words by reasonOf, so they are joined without further
    // quotes. Two refusals or more read "some".
    if (!refusals.isEmpty())
        parts += compose("it refused {} ({})", refusals.size() == 1 ? "one" : "some", refusals.join(", "));
    if (!rest.isEmpty())
        parts += "it wrote " + rest.join(", ");
    // Also the outcome for an answer that holds nothing but "end" or the SERIAL line, since both
    // are left out on purpose.
    return parts.isEmpty() ? QString("it said nothing") : parts.join("; ");
}

/// What the printer's refusal gives as its reasons, for a sentence.
QString refusalReasons(const QString& text) {
    // Reads the same lines as answerInWords but keeps only the refusals, for sentences that
    // already say that the printer refused. Repeated reasons stay repeated, and the result is
    // empty if no line begins with "+ERR".
    QStringList reasons;
    for (const QString& raw : text.split('\n')) {
        if (const QString line = raw.trimmed(); line.startsWith("+ERR", Qt::CaseInsensitive))
            reasons += reasonOf(line.mid(4));
    }
    return reasons.join(", ");
}

QString resetWords(const QString& serial) {
    // Serves both the joining of a network and the scan, so a change of wording shows in both.
    // Without a serial the sentence still has a subject: "The printer".
    return compose("✓ {} reset its Wi-Fi module.", serial.isEmpty() ? QString("The printer") : "Printer " + serial);
}

QString answerWithBody(const LoggedReply& reply) {
    // Puts the state of the reply before its content, so that a reader knows whether the content
    // may be cut short. A whole reply with the serial X1 and the body "+OK" gives "the printer
    // answered in full (serial 'X1'): it took 1 command".
    return compose("{}: {}", answerWords(reply), answerInWords(reply.body));
}

/// How an exchange with a printer over the network ended, by the name of its end.
QString exchangeEndWords(const QString& name) {
    // The left column must match, letter for letter, the names that callers pass; the right one is
    // a clause without a capital or full stop, so that it fits inside a longer sentence.
    static constexpr std::pair<const char*, const char*> words[] = {
        {"closingTag", "it answered in full"},
        {"peerClosed", "the printer closed the connection"},
        {"firstByteTimeout", "the printer did not begin to answer in time"},
        {"capReached", "the answer reached its size limit"},
        {"quiet", "the printer fell silent before the end of its answer"},
        {"connectFailed", "no connection to the printer"},
        {"busy", "another query had the printer"},
        {"refusedFrozen", "not sent: the printer is marked unresponsive"},
        {"refusedUnanswered", "not sent: the printer's last query went unanswered"},
    };
    for (const auto& [end, inWords] : words) {
        // Compares the texts, not the pointers, because one side is a QString.
        if (name == end)
            return inWords;
    }
    // A name without a row is passed through unchanged, so an end that was added elsewhere still
    // shows up in the log instead of vanishing.
    return name;
}

// Debian's own D-Bus rules for BlueZ let every account use it, and the members of the group bluetooth also where a
// local rule refuses the others; its unit does not restart bluetoothd after a failure.
QString bluetoothRemedy(BluetoothBlock block) {
    // One row for each block that has a remedy of its own. The texts carry no final full stop, and
    // neither does the general one after the loop; a new row should keep to that, so that all of
    // them fit the same place in a sentence.
    static constexpr std::pair<BluetoothBlock, const char*> remedies[] = {
        {BluetoothBlock::accountRefused,
         "The system's rules don't let this account use the Bluetooth service. Debian lets the members of the group "
         "bluetooth use it: add this account to that group (sudo adduser $USER bluetooth) and log in again"},
        {BluetoothBlock::serviceMissing,
         "The system's Bluetooth service (bluetoothd) isn't running. Start it (sudo systemctl start bluetooth; where "
         "the package bluez is missing, install it first: sudo apt install bluez)"},
        {BluetoothBlock::serviceSilent,
         "The system's Bluetooth service (bluetoothd) doesn't answer. Restart it (sudo systemctl restart bluetooth)"},
        {BluetoothBlock::serviceStopped,
         "The system's Bluetooth service (bluetoothd) has stopped; Corvane uses it again once it is back. Start it "
         "again (sudo systemctl start bluetooth)"},
    };
    for (const auto& [each, remedy] : remedies) {
        if (each == block)
            return remedy;
    }
    // Reached by every block without a row, so a value newly added to BluetoothBlock gets this
    // advice until it has a row of its own.
    return "Bluetooth is off, or this computer has no Bluetooth adapter. Turn it on in your desktop's Bluetooth "
           "settings";
}

// CUPS makes queues by itself for printers that it finds; the user's service manager runs the engine and the Bluetooth
// agent as user services.
constexpr SystemWords linuxWords{
    .computer = "computer",
    .computerTitle = "Computer",
    .system = "Linux",
    .bluetoothStack = "BlueZ",
    .bluetoothLibrary = "BlueZ",
    .pairingCall = "BlueZ Device1.Pair",
    .inquiryCall = "a BlueZ discovery (the adapter is not powered on)",
    .removalCall = "Adapter1.RemoveDevice",
    .removalMissing = "BlueZ does not know the device",
    .removalMissingShortly = "BlueZ does not know the device",
    .bluetoothSettings = "your desktop's Bluetooth settings",
    .pairingPlace = "your desktop's Bluetooth settings",
    .pairingSettingsOwner = "",
    .forgetShortly = "Open your desktop's Bluetooth settings and remove <device>",
    .forgetSteps = "In your desktop's Bluetooth settings, find <device> and remove it.",
    .pairSteps = "Still in Bluetooth settings, find <device> among the devices nearby and choose it to pair.",
    .bluetoothPermission = "",
    .bluetoothBlocked = "",
    .bluetoothRemedy = bluetoothRemedy,
    .settingsButton = "Open Desktop Bluetooth Settings",
    .passwordStore = "NetworkManager",
    .passwordBlocked = "blocked",
    .passwordNotice = "password",
    .wifiPasswordWithheld = "NetworkManager did not hand out this network's password — use Option 2 below.",
    // The system answers alike whether the computer has no Wi-Fi, is on Ethernet or has joined no network: in each
    // case there is no network of its own to pass on, and the user's one way on is to name the printer's.
    .noComputerWiFi = "Could not determine the computer's current Wi-Fi network.\n\nThis computer is not on Wi-Fi (it "
                      "may be on Ethernet), so it has no network to pass on to the printer. Type the name and "
                      "password of the Wi-Fi network that the printer is to join under “Option 2 — Manual Connect” "
                      "below.",
    .queueMaker = "CUPS",
    .ppdGenerator = "CUPS's driverless",
    .serviceBrowser = "Avahi",
    .serviceDiscovery = "DNS-SD",
    .strayWatch = "for 120 s Corvane removes any second queue that CUPS makes for it by itself",
    .backgroundAgent = "user service",
    .agentStarted =
        [](int status) {
            // Zero is success by the convention for exit statuses; any other value is shown as it
            // is, since its meaning depends on the tool that was run.
            return status == 0 ? QString("started it") : compose("starting it failed with exit status {}", status);
        },
    .classicLink = "Bluetooth Classic (RFCOMM)",
    .unmarkedAnswer =
        [](const QString& opening, const QString& closing) {
            // The marks come from the caller and are shown literally, the opening one first. Both
            // parameters have the same type, so the compiler would not notice if they were
            // swapped.
            return compose("The printer's answer came without the marks {} … {} that begin and end it, so it may be "
                           "cut short.",
                           opening, closing);
        },
    .updater = "updates of the package",
    .setupFailureAdvice =
        "CUPS lets only the members of the group lpadmin add and change print queues: add yourself to it (sudo adduser "
        "$USER lpadmin) and log in again. If Corvane was not installed from its Debian package, some features may not "
        "work: install the package again from the file that it came from, sudo apt install --reinstall "
        "./corvane_<version>_amd64.deb (whoever set up this computer has it; Corvane built from its source tree keeps "
        "it in build/release there).",
    .networkSetupAdvice = ": Corvane finds it there by itself and installs the driver.",
    .labelSizesAdvice = "When you close this window, Corvane asks CUPS to read the sizes again for this printer's "
                        "queues that print through Corvane's engine; a queue that prints through the maker's driver "
                        "keeps its sizes. Open the print dialog again a moment later to see them.",
    // What Linux's ping prints, given -O, for each echo that gets no answer in time.
    .pingSilence = "no answer yet",
    // The list's refresh after the removal adds a plugged-in printer again, and its discovery one on the network.
    .comesBackOnUSB = "It is plugged in by USB, so Corvane adds it again in a moment, under its default name. To keep "
                      "it removed, unplug it first; it is then added again when it is next plugged in.",
    .comesBackOnNetwork = "It answers on the network, so Corvane adds it again at its next scan, under its default "
                          "name.",
    .upload =
        {
            .flushHold = "The queues stay paused 0.3 s more while the printer takes in the last bytes…",
            .flushHoldDone = "The printer has taken in the last bytes; Corvane still keeps the queues paused.",
            .keeperStarted =
                [](const QString& names) {
                    // The 1 s is part of the text and is not taken from the code that does the
                    // pausing, so the two have to be changed together. The same holds for the
                    // other times and counts in this table.
                    return compose("Corvane keeps {} paused until the upload ends: every 1 s it pauses them again, "
                                   "whoever resumed them, so that no job reaches the printer meanwhile.",
                                   names);
                },
            .keeperStoppedOnSuccess = "The upload succeeded: Corvane no longer keeps the queues paused.",
            .keeperStoppedOnFailure = "The upload failed: Corvane no longer keeps the queues paused.",
            .restartOnUSB = "Waiting 6 s while the printer restarts and comes back on USB…",
            .restartOnNetwork = "Waiting 6 s while the printer restarts and joins the network again…",
            .versionPolls = "Asking the printer for its settings report, which names the firmware that it runs now (up "
                            "to 8 times, 3 s apart, 24 s at most)…",
            .loaderAnswer =
                [](const QString& text, bool isError) {
                    // The error flag is looked at before the text, so an answer that also holds
                    // "+OK" is still reported as an error. With "+ERR" in it the reasons are put
                    // into words, as in "error code 4" for "+ERR=4"; otherwise the whole text is
                    // quoted, its line breaks folded into blanks.
                    if (isError)
                        return compose("  ⚠ The printer's loader reported an error: {}.",
                                       text.contains("+ERR", Qt::CaseInsensitive) ? refusalReasons(text)
                                                                                  : "'" + text.simplified() + "'");
                    // Here "+OK" may stand anywhere in the text, whereas answerInWords wants it at
                    // the beginning of a line.
                    const bool hasTaken = text.contains("+OK", Qt::CaseInsensitive);
                    // split gives at least one piece even for an empty text, so last() has
                    // something to return.
                    const bool hasReadAll = text.split('\n').last().trimmed() == "end";
                    if (hasTaken)
                        return QString(hasReadAll ? "  The printer's loader took the image and read it to its end."
                                                  : "  The printer's loader took the image.");
                    // Left for an answer without any "+OK", so the words can only be about
                    // refusals, about other lines, or that it said nothing.
                    return compose("  The printer's loader answered: {}.", answerInWords(text));
                },
            .rejected =
                [](const QStringList& blocks) {
                    // Joined with line feeds so that every block begins a line of its own, which
                    // refusalReasons needs in order to find a "+ERR" at its beginning.
                    const QString text = blocks.join('\n');
                    // The copy is needed because remove changes the string in place and text is
                    // const. The blocks "bad size" and "end" become "bad size\nend" and are shown
                    // as 'bad size', without the loader's closing mark.
                    const QString reason = text.contains("+ERR", Qt::CaseInsensitive)
                                               ? refusalReasons(text)
                                               : "'" + QString(text).remove("\nend").simplified() + "'";
                    return compose("The printer refused the firmware image: its loader gave as its reason {}.", reason);
                },
            .rejectedLine = "❌ The printer's loader refused the image.",
            .noBytes = "0 KB",
        },
    .wifi =
        {
            .preflightStart =
                [](const QString& action) {
                    // The action is quoted because it is the caller's own name for what is about
                    // to be done, not a part of the sentence.
                    return compose("Before \"{}\": checking that the printer is on USB and has Wi-Fi…", action);
                },
            .preflightNoUSB = "❌ The printer is not on this computer's USB bus.",
            .preflightQuery = "Asking the printer over USB for its settings report, to see whether it has Wi-Fi "
                              "(3 s at most)…",
            .preflightAnswer =
                [](bool answered, const QString& wifi) {
                    // The flag decides only where the value is said to come from. The caller
                    // passes the value itself in either case, taken from the earlier report if the
                    // printer kept silent.
                    const QString report = answered ? "The printer sent its settings report"
                                                    : "The printer did not answer, so its earlier report is read";
                    // An empty value means that the report did not mention Wi-Fi, which is not the
                    // same as a report that says it is off; that one would be quoted as it stands.
                    return compose("{}: Wi-Fi {}.", report,
                                   wifi.isEmpty() ? QString("not mentioned") : compose("'{}'", wifi));
                },
            .preflightPassed = "✓ The printer is on USB and has Wi-Fi.",
            .joinHeading = "── Joining the printer to a Wi-Fi network ──────────────────────────",
            .freeingUSB = "Ending CUPS's USB backend for this printer, so that Corvane can talk to it over USB…",
            .nothingPaused = "No queue was paused: each keeps its jobs and prints once the backend is back.",
            .freedWait = "Waiting 1 s for the backend to let go of the printer…",
            .resetting = "Resetting the printer's Wi-Fi module (20 s at most)…",
            .resetDoneSign = "  the reset is done when the printer marks the end of its answer",
            .resetHung =
                "❌ The printer began resetting its Wi-Fi module but never finished — the network name and password "
                "were not sent.",
            .resetDone = resetWords,
            .resetUnconfirmed =
                [](const QString& error) {
                    // Announces that the sending goes on, unlike resetHung, which says that
                    // nothing was sent. A caller must pick the one that fits what it does next.
                    return compose("⚠️ The printer did not confirm the reset ({}); sending the network name and "
                                   "password all the same.",
                                   error);
                },
            .sendingCredentials =
                [](const QString& batch) {
                    // Only joins the lines of the batch and hides nothing itself, so the batch
                    // must arrive with the password already masked. "A\r\nB" is shown as "A · B",
                    // which keeps several commands on one line of the log.
                    return "Sending the network name and password to the printer over USB (the password hidden): " +
                           batch.split("\r\n").join(" · ");
                },
            .credentialsWait = "  waiting up to 20 s for the printer's answer",
            .answerHeading = "The printer's answer:",
            .answerWhole =
                [](bool whole) { return QString(whole ? "  it answered in full" : "  it did not answer in full"); },
            .answerBody = [](const QString& body) { return "  in words       : " + answerInWords(body); },
            .answerError = [](const QString& error) { return "  what failed   : " + error; },
            .credentialsTaken = "✓ The printer took the network name and password.",
            .credentialsRefused = "❌ The printer refused the network name or the password.",
            .credentialsUnclear =
                [](const QString& body) {
                    // The middle case between credentialsTaken and credentialsRefused; the
                    // printer's own lines are put into words here because they are all that there
                    // is to go by.
                    return compose("⚠️ The printer neither took nor refused the network name and password: {}.",
                                   answerInWords(body));
                },
            .credentialsFailed = "❌ The Wi-Fi settings did not get through.",
            .credentialsAlert =
                [](const std::optional<QString>& error, const QString& body, bool isRefusal, const QString& advice) {
                    // The three cases are tested in order of weight. If the exchange itself
                    // failed, the body can't be relied on, so the error is shown and isRefusal is
                    // not even looked at.
                    if (error)
                        return compose("The Wi-Fi settings could not be sent to the printer: {}\n\n{}", *error, advice);
                    // Only here are the bare reasons enough, since the sentence already says that
                    // the printer refused.
                    if (isRefusal)
                        return compose("The printer refused the Wi-Fi network name or password. It gave as its reason: "
                                       "{}.\n\n{}",
                                       refusalReasons(body), advice);
                    // Whatever is left is neither a failure nor a refusal, so the full account of
                    // the answer is given. In all three cases the advice follows after an empty
                    // line, as a paragraph of its own.
                    return compose(
                        "The printer neither took nor refused the Wi-Fi network name and password: {}.\n\n{}",
                        answerInWords(body), advice);
                },
            .pollError = [](const QString& error) { return "    that attempt failed: " + error; },
            .exchangeError = [](const QString& error) { return "The exchange with the printer failed: " + error; },
            .joined =
                [](const QString& address, bool dhcp, int attempt) {
                    // The flag only chooses the words in parentheses, "from DHCP" or "static". The
                    // attempt is shown as passed, so the caller counts from 1 if the first try is
                    // to read as 1.
                    return compose("✓ The printer joined the network with address {} ({}), at attempt {}.", address,
                                   dhcp ? "from DHCP" : "static", attempt);
                },
            .notJoined =
                "❌ The printer reported no address in 8 tries over 32 s: it did not join the network (a wrong "
                "password, or a network out of its reach).",
            .recording =
                [](const QString& serial, const QString& address) {
                    return compose("Recording {}'s Wi-Fi address {} in the printer list.", serial, address);
                },
            .keptOnDHCP = "The printer keeps its address from DHCP.",
            .usbFreeAgain = "The printer's USB queue can reach it again.",
            .makingQueue =
                [](const QString& model, const QString& address) {
                    // The model comes first and the address second; both are strings, so a swap
                    // would compile and only show in the log.
                    return compose("Making the Wi-Fi queue for {} at {}…", model, address);
                },
            .queueMade =
                [](bool made) {
                    return QString(made ? "✓ The Wi-Fi queue is made." : "❌ The Wi-Fi queue could not be made.");
                },
            .scanResetting = "▸ Resetting the printer's Wi-Fi module (20 s at most)…",
            .scanResetBatch = "  → leave any mode, give the serial, reset the Wi-Fi module, mark the end",
            .scanResetDone = resetWords,
            .scanResetUnconfirmed =
                [](const QString& error) {
                    // The scan's counterpart to resetUnconfirmed: a missing confirmation is
                    // reported as a warning, and the work goes on.
                    return compose("⚠️ The printer did not confirm the reset ({}); scanning all the same.", error);
                },
            .scanSending = "--- Asking the printer which Wi-Fi networks it sees (30 s at most) ---",
            .scanBatch = "  → leave any mode, scan for Wi-Fi networks, mark the end",
            .joinPolls =
                "Asking the printer every 4 s for the address with which it joined the network (8 times, 32 s at "
                "most)…",
            .joinAttempt =
                [](int attempt, const LoggedReply& reply, const QString& address, const QString& dhcp,
                   const QString& storedSettings, const std::optional<QString>& reading) {
                    return compose("  attempt {}/8 — {}: address '{}', DHCP '{}', stored settings '{}' → {}", attempt,
                                   answerWords(reply), address, dhcp, storedSettings, readingWords(reading));
                },
            .settingsQuery = "Asking the printer for its Wi-Fi address, its DHCP setting and its stored static "
                             "settings…",
            .settingsAnswer = answerWithBody,
            .settingsRead =
                [](qsizetype count, const QString& address, const QString& dhcp, const QString& stored) {
                    // The count tells how many of the three questions got an answer. A value that
                    // did not come is shown as an empty pair of quotes, if the caller passes an
                    // empty text for it.
                    return compose("Read {} of its 3 answers: address '{}', DHCP '{}', stored static settings '{}'",
                                   count, address, dhcp, stored);
                },
            .sending =
                [](const QString& tag) {
                    // Only the end of the tag is looked at, and its case matters: any tag that
                    // does not end in "DHCP" is described as a static address.
                    return compose("Sending the Wi-Fi settings to the printer over USB: {}…",
                                   tag.endsWith("DHCP") ? "take the address from DHCP" : "keep a static address");
                },
            .sendAnswer = answerWithBody,
            .addressPolls =
                [](const QString& mode) {
                    // The mode opens the sentence, so it has to arrive in the form in which it is
                    // to be read. Again 8 times 4 s give the 32 s.
                    return compose("{} mode — asking the printer every 4 s for its Wi-Fi address (8 times, 32 s at "
                                   "most)…",
                                   mode);
                },
            .addressAttempt =
                [](int attempt, const LoggedReply& reply, const std::optional<QString>& reading) {
                    // Unlike joinAttempt, this has no separate values to show, so the whole body
                    // is put into words before the reading.
                    return compose("  attempt {}/8 — {} → {}", attempt, answerWithBody(reply), readingWords(reading));
                },
            .scanWhole =
                [](const QString& serial) { return compose("✓ The printer answered in full (serial '{}')", serial); },
            .scanOtherSerial =
                [](const QString& returned, const QString& expected) {
                    // The serial that came back is named first and the one that was expected
                    // second. The mismatch is only a warning, because the list of networks is used
                    // in either case.
                    return compose("⚠️ The answer names serial '{}', not '{}' — its networks are listed all the same",
                                   returned, expected);
                },
            .scanUnmarked = "⚠️ The printer's answer lacks the marks that begin and end it — reading it as it came",
            .scanFreeingUSB = "▸ Ending CUPS's USB backend for this printer, so that Corvane can talk to it over USB…",
            .scanNothingPaused = "ℹ️ No queue was paused: each keeps its jobs, and the scan begins at once.",
            .requeueing =
                [](const QString& address) {
                    return compose("Setting up the printer's Wi-Fi queue again for its address {}…", address);
                },
            .relisting = "Reading the list of installed printers again, without searching for new ones…",
            .settingsTaken =
                [](const QString& address, const QString& dhcpDigits, bool dhcp, const QString& staticIP,
                   const QString& gateway, const QString& mask) {
                    // The parameters don't follow the sentence: the printer's own digits come
                    // before the flag in the list but after it in the text. Showing both lets a
                    // reader check how the digits were understood.
                    return compose("Taken as: address '{}', DHCP {} (the printer wrote '{}'), stored static address "
                                   "'{}', gateway '{}', mask '{}'",
                                   address, dhcp ? "on" : "off", dhcpDigits, staticIP, gateway, mask);
                },
            .settingsKept =
                [](bool dhcp, bool failed, const QString& reason) {
                    // The reason counts only if the reading failed. "wifiNotReady" is the one
                    // reason told apart, since the printer did answer then; every other reason is
                    // reported as silence over USB.
                    const QString outcome =
                        !failed ? QString("the settings were read")
                        : reason == "wifiNotReady"
                            ? QString("the printer answered, but its Wi-Fi module had nothing to report")
                            : QString("the printer did not answer over USB");
                    // The DHCP state is the one that the window keeps, so it is named even if the
                    // reading failed.
                    return compose("Done: DHCP {}; {}. The window keeps these settings.", dhcp ? "on" : "off", outcome);
                },
        },
    .usbRelease =
        {
            .queueFreed =
                [](const QString& name) {
                    return compose("  the USB queue '{}' lets go of the printer once its backend ends", name);
                },
            .noSerial = "  the printer gave no serial number, so no backend was ended",
            .backendEnded =
                [](const QString& pattern, int exitCode, const QString& output) {
                    // pkill's exit status decides: 0 means that a process matched and was
                    // signalled. It does not wait for that process to end, which is why the text
                    // says "told to end" and releaseWait announces a pause.
                    if (exitCode == 0)
                        return QString("  the USB backend for this printer was told to end");
                    // pkill ends with 1 if nothing matched. That is no failure here: without a
                    // running backend, nothing holds the printer.
                    if (exitCode == 1)
                        return QString("  no USB backend was running for this printer");
                    // Higher statuses mean that pkill itself failed, for instance over a malformed
                    // pattern, so the pattern and the output are shown only here.
                    return compose("  the USB backend could not be told to end (pkill, looking for '{}', ended with "
                                   "{}: {})",
                                   pattern, exitCode, output);
                },
            .listedQueue =
                [](const QString& queue, const QString& uri) {
                    return compose("The printer list names the USB queue '{}' ({}).", queue, uri);
                },
            .noListedQueue = "The printer list names no USB queue for this printer, so no backend is ended.",
            .releasing =
                [](const QString& queue) {
                    return compose("Ending CUPS's USB backend for '{}', so that Corvane can talk to the printer over "
                                   "USB…",
                                   queue);
                },
            .releaseWait = "Waiting 1.5 s for the backend to end…",
        },
    .ethernet =
        {
            .reading = "Asking the printer over USB for its Ethernet settings (its network report)…",
            .readError = [](const QString& error) { return "The exchange with the printer failed: " + error; },
            .readAnswer =
                [](bool ok, const QString& text) {
                    // The text is shown even if the answer was not complete, because the part that
                    // did arrive may tell why. Folding its line breaks keeps the entry on one
                    // line.
                    return compose("The printer {}: '{}'", ok ? "sent its network report" : "did not answer in full",
                                   text.simplified());
                },
            .sent =
                [](bool ok, const QString& response) {
                    // The response means two things: with ok it is the printer's answer, otherwise
                    // it is the description of the failure. An answer " +OK\r\n" gives "Sent to
                    // the printer over USB ('+OK').", and an empty one leaves out the parentheses
                    // altogether.
                    return ok ? compose("Sent to the printer over USB{}.", response.trimmed().isEmpty()
                                                                               ? QString()
                                                                               : compose(" ('{}')", response.trimmed()))
                              : compose("Could not send it to the printer: {}", response.trimmed());
                },
        },
    .queues =
        {
            .onEngineAlready =
                [](const QString& name) {
                    return compose("{} already prints through Corvane's engine — nothing to change.", name);
                },
            .throughDriver =
                [](const QString& key, const QString& obstacle) {
                    // The obstacle ends the sentence, so it must be a clause without a capital, as
                    // engineSilent and engineServesOthers are.
                    return compose(
                        "{} gets a queue that prints through the maker's driver, not through Corvane's engine: "
                        "{}",
                        key, obstacle);
                },
            .engineSilent = "the engine does not answer on port 6311",
            .engineServesOthers =
                [](const QString& served) {
                    // Kept apart from engineSilent, because an engine that answers is running and
                    // merely has other printers in its list; naming those shows which.
                    return compose("the engine answers but does not serve this printer yet (it serves {})", served);
                },
            .engineQueueMade =
                [](const QString& name, const QString& uri) {
                    return compose("{} prints through Corvane's engine ({}).", name, uri);
                },
            .engineQueueRefused =
                [](const QString& name, int exit, const QString& output) {
                    // The text promises a queue through the maker's driver, so it fits only where
                    // the caller goes on to make one. driverQueueRefused is the entry for the case
                    // in which that fails too.
                    return compose(
                        "CUPS did not make {} to print through Corvane's engine (lpadmin ended with {}: {}); it "
                        "gets a queue through the maker's driver instead.",
                        name, exit, output);
                },
            .driverQueueStarted =
                [](const QString& name, const std::optional<QString>& description, const QString& ppd) {
                    // The description does more than fill a gap: with one, the sentence speaks of
                    // making the queue; without one, of making it print through the driver again.
                    // It is read only in the branch in which it is known to be there.
                    return description ? compose("Making {} (\"{}\") to print through the maker's driver ({})…", name,
                                                 *description, ppd)
                                       : compose("Making {} print through the maker's driver again ({})…", name, ppd);
                },
            .driverQueueMade =
                [](const QString& name, const QString& uri) {
                    return compose("{} prints through the maker's driver ({}).", name, uri);
                },
            .driverQueueRefused =
                [](const QString& name, int exit, const QString& missingPPD, const QString& output) {
                    // missingPPD is a path if the driver file is absent and empty if it is not.
                    // With exit status 1 and an absent file, the parentheses read "lpadmin ended
                    // with 1, and the driver file is missing at" and then the path, which names
                    // the likely cause before the tool's own output.
                    return compose(
                        "CUPS did not make {} with the maker's driver (lpadmin ended with {}{}): {}", name, exit,
                        missingPPD.isEmpty() ? QString() : ", and the driver file is missing at " + missingPPD, output);
                },
        },
    .registry =
        {
            .reportProbe = "discovery asks the printer for its settings report",
            .probeFailed =
                [](const QString& how, const QString& seconds) {
                    // The seconds arrive as text, so rounding them is up to the caller. The first
                    // parameter stands inside the parentheses and should be a clause like those
                    // that exchangeEndWords gives.
                    return compose("No settings report came back ({}, after {} s); the printer is not asked again in "
                                   "this search.",
                                   how, seconds);
                },
            .exchangeEnd = exchangeEndWords,
            .onEngineRenewed =
                [](const QString& label) {
                    // Joined without a blank of its own, as the text that follows begins with one.
                    return label +
                           " prints through Corvane's engine: its address in the printer list is renewed, and its "
                           "CUPS queue stays as it is.";
                },
            .recorded =
                [](const QString& id, const QString& queue) {
                    return compose("Recorded {} in the printer list with queue {}, its settings report read.", id,
                                   queue);
                },
            .placeholder =
                [](const QString& type, const QString& serial, bool propertiesVerified, const QString& wifiEnabled,
                   const QString& ethernetEnabled) {
                    // The first value is this program's own finding and reads yes or no. The other
                    // two are quoted as they were passed, so a setting that is not known shows as
                    // '' and is not mistaken for off.
                    return compose("Placeholder {} entry recorded for {} (settings report read: {}, Wi-Fi on: '{}', "
                                   "Ethernet on: '{}').",
                                   type, serial, propertiesVerified ? "yes" : "no", wifiEnabled, ethernetEnabled);
                },
        },
};

}

// The table has internal linkage, so this is the way to it from other source files. It is a
// constexpr object with static storage: the reference stays valid for the whole run, and the table
// is ready before any dynamic initialisation. A new entry must be placed in the order in which
// SystemWords declares its members, because C++ demands that order of designated initialisers.
const SystemWords& SystemWords::forLinux() {
    return linuxWords;
}

}
