/*
 * Pairs a Classic printer by trying its reported address first and then, if the request allows it,
 * whatever likely printer an inquiry finds. The public entry fills in the PIN and sets a time
 * limit on the whole run; the run returns an existing pairing at once, or removes it first when a
 * repair is forced. Both routes end in the same attempt, which waits for a status and then
 * consults the system's paired list. An empty optional or a failure of the direct route lets the
 * next route have its turn, while a final result carries text for the user.
 */
#include "bluetooth/BluetoothAutoPairer.h"

#include "core/Completion.h"
#include "core/Compose.h"
#include "core/IOLog.h"
#include "core/Mac.h"
#include "core/Text.h"
#include "link/BluetoothKind.h"
#include "platform/SystemWords.h"

#include <algorithm>

namespace corvane {

namespace {

using PairResult = BluetoothAutoPairer::PairResult;

constexpr Duration pairingTimeout = 20s;
constexpr Duration pauseAfterPairing = 500ms;
constexpr Duration pauseBetweenAttempts = 1500ms;
constexpr Duration timeForLateReports = 800ms;
constexpr Duration removalTimeout = 3s;
// Used when pairing could not be started or reported nothing in time. It must not be 0, because
// `pair` takes status 0 as success.
constexpr int unfinishedStatus = -536870212;

// Text that yields no MAC key is kept as it stands and only lower-cased, so a message can still
// show what was given.
QString dash(const QString& address) {
    return (macKey(address).isEmpty() ? address : normalizeMac(address)).toLower();
}

QString orUnknown(const QString& text) {
    return text.isEmpty() ? "?" : text;
}

void note(const QString& text) {
    IOLog::note(text, IOLog::Transport::bluetooth);
}

// Leaves `forgotExisting` false. `run` sets it afterwards, since only `run` knows whether a
// pairing was removed.
PairResult resultFor(const ClassicDevice& device, bool ok, const QString& message) {
    return {.ok = ok, .address = dash(device.address), .name = device.name, .message = message};
}

// A plain request gets 30 s. With a 12 s inquiry allowed and a repair forced it is 30 + 12 + 30 =
// 72 s.
Duration overallTimeout(const BluetoothAutoPairer::Request& request) {
    return 30s + (request.allowInquiry ? request.inquiryLength : 0s) + (request.forceRepair ? 30s : 0s);
}

bool isPrinterClass(const ClassicDevice& device) {
    constexpr int imaging = 6;
    return device.majorClass == imaging && (device.minorClass & 0x04) != 0;
}

bool hasPrinterName(const ClassicDevice& device, const QString& modelHint) {
    // `modelHint` is empty unless the caller sets it, and a plain `contains` finds the empty
    // string in every name, so the test has to be one that demands a non-empty part.
    return std::ranges::any_of(QStringList{modelHint, "VELMORA", "TQ"}, [&](const QString& part) {
        return containsNonEmpty(device.name, part, Qt::CaseInsensitive);
    });
}

/// The unpaired devices that may be the printer: by address, else by class, else by name. More than one is a tie.
QList<ClassicDevice> likelyPrinters(QList<ClassicDevice> found, const BluetoothAutoPairer::Request& request) {
    // Comes before the address test, so a device that is already paired is no candidate even when
    // its address is the one asked for.
    found.removeIf([](const ClassicDevice& device) { return device.isPaired; });
    const QString key = macKey(request.firmwareMac);
    // An address match outranks class and name and is returned alone, so other printers in range
    // cannot turn it into a tie.
    for (const ClassicDevice& device : found) {
        if (!key.isEmpty() && macKey(device.address) == key)
            return {device};
    }
    // All devices that match by class go back together, which lets `pairByInquiry` see a tie and
    // decline to choose.
    QList<ClassicDevice> printers;
    std::ranges::copy_if(found, std::back_inserter(printers), isPrinterClass);
    if (!printers.isEmpty())
        return printers;
    // Reached only when no class matched. The first fitting name wins, in the order in which the
    // inquiry first reported the devices.
    for (const ClassicDevice& device : found) {
        if (hasPrinterName(device, request.modelHint))
            return {device};
    }
    return {};
}

// Turns a task into a completion, which can be waited for with a time limit. `pairPrinter` does
// not await this coroutine, so both parameters are taken by value and live in its own frame.
QCoro::Task<> deliver(QCoro::Task<PairResult> run, Completion<PairResult> result) {
    result.complete(co_await run);
}

}

QString toString(BTTransportKind kind) {
    return kind == BTTransportKind::ble ? "ble" : "classic";
}

QCoro::Task<PairResult> BluetoothAutoPairer::pairPrinter(Request request) {
    // Must come before `run` gets its copy of the request, as `pair` uses the PIN it is handed
    // without looking for a default.
    if (request.pin.isEmpty())
        request.pin = m_runtime.configuration.pairingPIN;

    const Completion<PairResult> finished;
    deliver(run(request), finished);
    const auto result = co_await finished.wait(m_runtime.clock, overallTimeout(request));
    if (!result)
        co_return PairResult{.message = "Pairing did not start."};
    // An inquiry may have paired a device with another address. Nothing is remembered under
    // `firmwareMac` in that case.
    if (result->ok && macKey(result->address) == macKey(request.firmwareMac))
        rememberBTTransport(m_runtime.defaults, request.firmwareMac, false);
    co_return *result;
}

QCoro::Task<PairResult> BluetoothAutoPairer::run(Request request) {
    const auto existing = m_classic.pairedDevice(request.firmwareMac);
    if (existing && !request.forceRepair)
        co_return resultFor(*existing, true, "Already paired.");

    if (existing) {
        const bool removed = co_await unpair(*existing);
        dlog(compose("repair: forget existing pairing {} → removed={}", macKey(request.firmwareMac), removed));
        // Going on with the old entry still listed would mislead: `pair` counts a listed device as
        // paired, so the stale entry would turn a failed attempt into a success.
        if (!removed) {
            co_return resultFor(
                *existing, false,
                compose(
                    "Couldn't remove the existing Bluetooth pairing automatically ({} blocked it). {}, then run "
                    "Bluetooth Setup again (it re-pairs automatically with PIN {}).",
                    SystemWords::here().bluetoothStack,
                    QString(SystemWords::here().forgetShortly)
                        .replace(SystemWords::deviceMark, existing->name.isEmpty() ? "the printer" : existing->name),
                    m_runtime.configuration.pairingPIN));
        }
    }
    PairResult result = co_await discoverAndPair(request);
    // With an existing pairing this line is reached only after its removal succeeded. The flag is
    // set on a failed result too, since the old pairing is gone either way.
    result.forgotExisting = existing.has_value();
    co_return result;
}

// The direct route hands back successes only. Why it failed is found in the log, and the user gets
// the inquiry's result or the general message below.
QCoro::Task<PairResult> BluetoothAutoPairer::discoverAndPair(Request request) {
    if (const auto paired = co_await pairDirectly(request))
        co_return *paired;
    if (request.allowInquiry)
        co_return co_await pairByInquiry(request);
    co_return PairResult{
        .message = compose("Couldn't pair the printer at {} automatically (powered off, out of range, USB-busy, or its "
                           "module only accepts {}'s own pairing). To pair it by hand, open {}, click Connect on the "
                           "printer, and enter PIN {}.",
                           dash(request.firmwareMac), SystemWords::here().bluetoothStack,
                           SystemWords::here().pairingPlace, request.pin)};
}

QCoro::Task<std::optional<PairResult>> BluetoothAutoPairer::pairDirectly(Request request) {
    const QString key = macKey(request.firmwareMac);
    if (key.isEmpty())
        co_return std::nullopt;
    // One attempt as a rule, two when a repair is forced, with 1.5 s between them.
    for (int attempt = 1; attempt <= (request.forceRepair ? 2 : 1); ++attempt) {
        if (attempt > 1) {
            dlog(compose("direct pair retry {} at {}", attempt, key));
            co_await m_runtime.clock.delay(pauseBetweenAttempts);
        }
        const auto device = co_await m_classic.deviceAt(key);
        // An address that gives no device uses up the attempt. The next one, if there is one,
        // still starts with the pause.
        if (!device)
            continue;
        // A failed result is dropped here, so that the caller can still turn to the inquiry.
        if (const auto result = co_await pair(*device, request.pin); result && result->ok)
            co_return result;
    }
    co_return std::nullopt;
}

QCoro::Task<PairResult> BluetoothAutoPairer::pairByInquiry(Request request) {
    const QList<ClassicDevice> printers = likelyPrinters(co_await runInquiry(request.inquiryLength), request);
    if (printers.isEmpty()) {
        co_return PairResult{.message = "Couldn't find the printer over Bluetooth. Make sure it's powered on and "
                                        "discoverable, then try again."};
    }
    // With a tie none is paired, since the wrong printer might be taken. The user gets the names,
    // or the address where a device has no name.
    if (printers.size() > 1) {
        QStringList names;
        for (const ClassicDevice& printer : printers)
            names.append(printer.name.isEmpty() ? orUnknown(printer.address) : printer.name);
        co_return PairResult{.message = compose("Found multiple unpaired Bluetooth printers ({}). Pair the right one "
                                                "in {} (PIN {}).",
                                                names.join(", "), SystemWords::here().bluetoothSettings,
                                                m_runtime.configuration.pairingPIN)};
    }
    // This is the last route, so a failed result is returned with its status instead of being
    // dropped. The fallback text covers an attempt that could not be started.
    const auto result = co_await pair(printers.first(), request.pin);
    co_return result.value_or(PairResult{.message = "Pairing did not complete."});
}

// Returns nothing only when the attempt could not be started. Once started, it gives a result,
// good or bad.
QCoro::Task<std::optional<PairResult>> BluetoothAutoPairer::pair(ClassicDevice device, QString pin) {
    dlog(compose("pairing attempt: name='{}' addr={} pin=****", orUnknown(device.name), orUnknown(device.address)));
    const Completion<int> finished;
    // The callback holds its own copy of the completion, so a status that arrives after the wait
    // has ended does not touch this coroutine's frame.
    BluetoothActivity pairing =
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        m_classic.startPairing(device.address, pin, [finished](int status) { finished.complete(status); });
    dlog(compose("{} status={}", SystemWords::here().pairingCall, pairing ? 0 : unfinishedStatus));
    if (!pairing)
        co_return std::nullopt;

    const std::optional<int> reported = co_await finished.wait(m_runtime.clock, pairingTimeout);
    pairing.reset();
    co_await m_runtime.clock.delay(pauseAfterPairing);

    const int status = reported.value_or(unfinishedStatus);
    const auto listed = m_classic.pairedDevice(device.address);
    // Either sign is enough. If no status comes within 20 s but the device is listed, it counts as
    // paired; if the status is 0 and the list does not show it yet, it does too, and the result
    // then uses the name and address passed in.
    const bool paired = listed || status == 0;
    dlog(compose("pair result: paired={} isPaired={} finished={} status={} addr={}", paired, listed.has_value(),
                 reported.has_value(), status, orUnknown(device.address)));
    co_return resultFor(
        listed.value_or(device), paired,
        paired ? compose("Paired over Bluetooth (PIN {}).", pin)
               : compose("Pairing failed (status {}). Make sure the printer is on, in range, and its PIN is {}.",
                         status, pin));
}

QCoro::Task<QList<ClassicDevice>> BluetoothAutoPairer::runInquiry(std::chrono::seconds length) {
    // A request for 1 s runs for 3 s, one for 60 s runs for 30 s.
    length = std::clamp(length, 3s, 30s);
    // Declared before `inquiry`, whose callback writes to it by reference. Locals are destroyed in
    // reverse order, so the list outlives the handle.
    QList<ClassicDevice> found;
    // NOLINTBEGIN(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const BluetoothActivity inquiry = m_classic.startInquiry([&](const ClassicDevice& device) {
        // A device reported again replaces its earlier entry in place. A name that comes late is
        // thus picked up, and one device cannot look like a tie of two.
        const auto earlier = std::find_if(found.begin(), found.end(),
                                          [&](const ClassicDevice& each) { return each.address == device.address; });
        (earlier == found.end() ? found.emplace_back() : *earlier) = device;
        dlog(compose("inquiry found: name='{}' addr={} major={} minor={} paired={}", orUnknown(device.name),
                     orUnknown(device.address), device.majorClass, device.minorClass, device.isPaired));
    });
    // NOLINTEND(cppcoreguidelines-avoid-reference-coroutine-parameters)
    if (!inquiry) {
        dlog(compose("inquiry: could not create {}", SystemWords::here().inquiryCall));
        co_return found;
    }
    dlog(compose("inquiry start status=0 length={}s", length.count()));
    // Waits the full time even if the printer has been found already. For 12 s that is 12.8 s,
    // with `inquiry` held throughout so that late reports still land in `found`.
    co_await m_runtime.clock.delay(length + timeForLateReports);
    co_return found;
}

// Does not take the request to forget as proof: only a readable paired list without the device
// counts as removed.
QCoro::Task<bool> BluetoothAutoPairer::unpair(ClassicDevice device) {
    const QString key = macKey(device.address);
    if (key.isEmpty())
        co_return false;
    if (!m_classic.forget(key)) {
        dlog(compose("unpair: {}", SystemWords::here().removalMissing));
        note(compose("unpair: {} — cannot forget pairing", SystemWords::here().removalMissingShortly));
        co_return false;
    }
    dlog(compose("unpair: {} sent to {}", SystemWords::here().removalCall, device.address));

    // Looks every 150 ms, about 20 times in 3 s. The deadline is tested before each pause, so the
    // last look can fall just after it.
    for (const Deadline deadline(m_runtime.clock, removalTimeout); !deadline.hasPassed();) {
        co_await m_runtime.clock.delay(150ms);
        // A list that cannot be read confirms nothing.
        if (m_classic.pairedDevices() && !m_classic.pairedDevice(key)) {
            dlog("unpair: confirmed removed " + key);
            note("unpair: removed pairing " + key);
            co_return true;
        }
    }
    dlog(compose("unpair: {} still listed after remove — treating as failure", key));
    note(compose("unpair: {} still paired after remove() — {} no-op'd it", key, SystemWords::here().bluetoothStack));
    co_return false;
}

// The parts are joined without added spaces, so `suffix` has to bring its own: " again" ends the
// text with "to pair it again."
QString BluetoothAutoPairer::manualPairInstruction(const QString& pin, bool afterForget, const QString& suffix) {
    const char* lead = afterForget ? "The old Bluetooth pairing was removed, but the printer didn't accept automatic "
                                     "re-pairing. Pair it again by hand"
                                   : "Found this printer over Classic Bluetooth, and it needs to be paired manually";
    return compose("{}: open {}{}, find the printer, click Connect, and enter PIN {} to pair it{}.", lead,
                   SystemWords::here().pairingSettingsOwner, SystemWords::here().pairingPlace, pin, suffix);
}

// Each line goes to the caller's diagnostic hook and, marked as the pairer's, to the I/O log.
void BluetoothAutoPairer::dlog(const QString& message) const {
    diagLog(message);
    note("pairer: " + message);
}

}
