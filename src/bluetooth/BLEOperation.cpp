/*
 * Carries one request to a Bluetooth LE printer and yields a single outcome. Once the radio is on,
 * control runs from a remembered or scanned device through connecting, service discovery and a
 * serial number check to the exchange that writes the payload. A candidate that fails before its
 * input channel is known, or that proves to be another printer, is dropped and the scan starts
 * again until the deadline. Signals, timers and callbacks drive the steps, and they share one
 * current candidate. The endings meet in `finish`, which releases everything and wakes the
 * coroutine waiting in `run`.
 */
#include "bluetooth/BLEOperation.h"

#include "core/Compose.h"
#include "core/Mac.h"
#include "platform/SystemWords.h"

namespace corvane {

namespace {

// Added to the request's own timeout: a request of 120s may take 138s in all, waiting for the
// radio and rescans included.
constexpr Duration connectAllowance = 18s;
// Shorter than the allowance, so that even a request with a tiny timeout gets the more helpful
// connection message before the general one.
constexpr Duration connectTimeout = 15s;
constexpr Duration rescanPause = 400ms;

QString nameOf(const BLEPeripheral& peripheral) {
    return peripheral.name.isEmpty() ? "?" : peripheral.name;
}

}

// The target is taken from `m_request`, not from the parameter, which has been moved from by then;
// this relies on `m_request` being declared first.
BLEOperation::BLEOperation(Surroundings surroundings, BluetoothRequest request)
    : m_around(surroundings),
      m_request(std::move(request)),
      m_targetMac(macKey(m_request.btMac)),
      m_deadline(surroundings.clock, m_request.timeout + connectAllowance) {}

BLEOperation::~BLEOperation() {
    // The watch has no context object that would end it, and its lambda holds `this`.
    QObject::disconnect(m_radioWatch);
}

QCoro::Task<Outcome> BLEOperation::run() {
    m_around.log(compose("BLE send: target={} bytes={} read={} {}", m_targetMac, m_request.data.size(), m_request.read,
                         radioDetails()));
    startTimers();
    m_radioWatch = QObject::connect(&m_around.radio, &BluetoothRadio::stateChanged,
                                    [this](RadioState state) { handleRadioState(state); });
    m_isWaitingForRadio = m_around.radio.state() != RadioState::poweredOn;
    if (!m_isWaitingForRadio)
        startFind();
    return m_result.wait();
}

QString BLEOperation::radioDetails() const {
    return compose("state={} auth={}", int(m_around.radio.state()), int(m_around.radio.authorization()));
}

void BLEOperation::startTimers() {
    // With the payload written and only the reply outstanding, running out of time ends the wait
    // with what has arrived instead of failing.
    m_timeout.startOnce(m_deadline.remaining(), [this] {
        if (m_candidate && m_candidate->exchange && m_candidate->exchange->isAwaitingReply())
            m_candidate->exchange->finishWithResponse();
        else
            finish(Outcome::failure("BLE timed out."));
    });
    // Runs once per operation, not per candidate, and counts the wait for the radio too. If a
    // candidate is connected when it fires, it does not come back for later ones.
    m_connectWatchdog.startOnce(connectTimeout, [this] {
        if (m_candidate && m_candidate->isConnected)
            return;
        // The wording of failures matters: `BLEPrintSpool::isTransientFailure` looks for phrases
        // such as "couldn't connect" and "isn't responding" to decide on a retry, while "timed
        // out" rules one out.
        finish(Outcome::failure(
            m_around.radio.state() == RadioState::poweredOn
                ? "Couldn't connect to the printer — make sure it's on and in range, or power-cycle it."
                : compose("Bluetooth isn't responding on this {} ({}) — reset it: turn Bluetooth off then on, or "
                          "restart the {}.",
                          SystemWords::here().computer, radioDetails(), SystemWords::here().computer)));
    });
}

void BLEOperation::handleRadioState(RadioState state) {
    if (state == RadioState::poweredOn) {
        // Clearing the flag as it is read lets a repeated report of power start no second search.
        if (std::exchange(m_isWaitingForRadio, false))
            startFind();
    } else if (m_isWaitingForRadio) {
        // Unknown and resetting are passing states, so the wait goes on; any other state ends it.
        if (state != RadioState::unknown && state != RadioState::resetting)
            finish(Outcome::failure(compose("BLE unavailable ({}) — check Bluetooth permission/power.", int(state))));
    } else if (state == RadioState::resetting) {
        m_around.idCache.remove(m_targetMac);
        finish(Outcome::failure("Bluetooth reset mid-operation (bluetoothd restarted) — retrying."));
    } else {
        finish(
            Outcome::failure(compose("Bluetooth turned off or lost permission mid-operation ({}).", radioDetails())));
    }
}

void BLEOperation::startFind() {
    if (m_around.idCache.contains(m_targetMac)) {
        // A remembered identifier that the system no longer knows falls through to a scan.
        if (const auto known = m_around.central.knownPeripheral(m_around.idCache.value(m_targetMac))) {
            m_around.log("BLE: reconnecting cached peripheral " + known->identifier);
            return connectTo(*known);
        }
    }
    m_around.log("BLE: scanning for printer peripherals…");
    startScan();
}

void BLEOperation::startScan() {
    m_scan = m_around.central.scan(PrinterGatt::scanServices(), [this](const BLEPeripheral& peripheral) {
        if (m_wrongPrinters.contains(peripheral.identifier))
            return;
        m_around.log(compose("BLE: discovered '{}' — connecting to identify", nameOf(peripheral)));
        connectTo(peripheral);
    });
}

void BLEOperation::connectTo(const BLEPeripheral& peripheral) {
    m_candidate = std::make_unique<Candidate>();
    // Copied before the scan is ended, and only the copy is used from here on, so the reference
    // need not outlive the scan.
    m_candidate->peripheral = peripheral;
    m_scan.reset();
    m_candidate->connection = m_around.central.connectTo(m_candidate->peripheral.identifier);

    // The handlers are tied to the connection as their sender, so they go when the candidate is
    // dropped and cannot act on its successor.
    BLEConnection* connection = m_candidate->connection.get();
    QObject::connect(connection, &BLEConnection::connected, [this, connection] {
        m_candidate->isConnected = true;
        m_around.log(compose("BLE: connected '{}' — discovering services", nameOf(m_candidate->peripheral)));
        connection->discoverServices(PrinterGatt::wantServices());
    });
    QObject::connect(connection, &BLEConnection::connectFailed, [this](const QString& error) {
        m_around.log("BLE: connect failed: " + (error.isEmpty() ? "?" : error));
        retryScanOrFail();
    });
    QObject::connect(connection, &BLEConnection::serviceDiscoveryFailed, [this](const QString& error) {
        finish(Outcome::failure("BLE service discovery failed: " + error));
    });
    QObject::connect(connection, &BLEConnection::servicesDiscovered,
                     [this](const QList<GattService>& services) { handleServices(services); });
    QObject::connect(connection, &BLEConnection::disconnected, [this] { handleDisconnect(); });
}

void BLEOperation::handleServices(const QList<GattService>& services) {
    m_candidate->channels = PrinterGatt::channels(services);
    // A remembered device must say who it is as well: its module may since have gone into another printer, and a
    // label sent before the answer would come out of that one. The cache only spares the scan.
    if (const auto& serial = m_candidate->channels.serial)
        m_candidate->connection->read(*serial, [this](const QByteArray& value) { checkIdentity(value); });
}

void BLEOperation::checkIdentity(const QByteArray& serial) {
    const QString raw = QString::fromUtf8(serial);
    const QString key = macKey(raw);
    const QString identifier = m_candidate->peripheral.identifier;
    m_around.log(compose("BLE: device serial='{}' (key={}) want={}", raw, key, m_targetMac));

    if (PrinterGatt::serialIdentifies(key, m_targetMac)) {
        if (!m_targetMac.isEmpty())
            m_around.idCache.insert(m_targetMac, identifier);
        return proceed();
    }
    // A read that failed says nothing about who the device is, so a later scan may ask it again.
    if (!serial.isEmpty()) {
        m_wrongPrinters.insert(identifier);
        // The entry goes only if it names this device; one that leads to another device stays.
        if (m_around.idCache.value(m_targetMac) == identifier)
            m_around.idCache.remove(m_targetMac);
    }
    m_around.log("BLE: serial mismatch — wrong printer; disconnecting + rescanning");
    retryScanOrFail();
}

void BLEOperation::proceed() {
    const PrinterGatt::Channels& channels = m_candidate->channels;
    // The flag lets a second serial answer start no second exchange.
    if (std::exchange(m_candidate->isProved, true) || !channels.dataIn)
        return;
    // Notifications come first, so that a quick reply is not lost; the exchange starts only from
    // their callback.
    if (m_request.read && channels.dataOut)
        m_candidate->connection->enableNotifications(*channels.dataOut, [this](const auto&) { startExchange(); });
    else
        startExchange();
}

void BLEOperation::startExchange() {
    m_candidate->exchange =
        std::make_unique<BLEExchange>(m_around.clock, m_around.log, *m_candidate->connection, m_candidate->channels,
                                      m_request, [this](const Outcome& outcome) { finish(outcome); });
    m_candidate->exchange->start();
}

void BLEOperation::handleDisconnect() {
    // A known input channel marks the divide: from then on a disconnection ends the operation, and
    // whether to send again is left to the caller.
    if (m_candidate->channels.dataIn)
        return finish(Outcome::failure("BLE: disconnected mid-print."));
    m_around.log("BLE: disconnected before ready — re-scanning within op");
    retryScanOrFail();
}

void BLEOperation::retryScanOrFail() {
    if (m_deadline.hasPassed())
        return finish(Outcome::failure("BLE: couldn't reach the printer."));
    // Members are destroyed in reverse order, so the exchange goes before the connection it refers
    // to.
    m_candidate.reset();
    m_rescan.startOnce(rescanPause, [this] { startScan(); });
}

void BLEOperation::finish(const Outcome& outcome) {
    QObject::disconnect(m_radioWatch);
    m_timeout.stop();
    m_connectWatchdog.stop();
    m_rescan.stop();
    m_scan.reset();
    m_candidate.reset();
    m_around.log(compose("BLE done: ok={} msg={}", outcome.ok, outcome.text.left(60)));
    // Completed last, so that whoever waits finds the scan and the connection already released.
    m_result.complete(outcome);
}

}
