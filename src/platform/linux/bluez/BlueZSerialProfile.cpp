#include "platform/linux/bluez/BlueZSerialProfile.h"

#include "core/Completion.h"
#include "platform/DescriptorPort.h"

#include <QDBusUnixFileDescriptor>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <linux/sock_diag.h>
#include <poll.h>
#include <sys/socket.h>

namespace corvane {

namespace {

constexpr char profileManager[] = "org.bluez.ProfileManager1";
constexpr char serialPortUuid[] = "00001101-0000-1000-8000-00805f9b34fb";
constexpr Duration retryPause = 500ms;

UniqueFd duplicate(int descriptor) {
    return UniqueFd(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
}

/// The events that need no asking for: errors and a hang-up.
int troubleOn(int socket) {
    pollfd watched{.fd = socket};
    return ::poll(&watched, 1, 0) > 0 ? watched.revents : 0;
}

class SocketPort final : public DescriptorPort {
public:
    SocketPort(UniqueFd socket, Clock& clock) : DescriptorPort(std::move(socket)), m_clock(clock) {}

    bool drain(Duration limit) override {
        for (const Deadline deadline(m_clock, limit);; m_clock.sleepFor(20ms)) {
            // In this order: a link that breaks empties its queue too.
            const bool isEmpty = hasEmptyQueue();
            const int trouble = troubleOn(descriptor());
            if (isEmpty || trouble != 0 || deadline.hasPassed())
                return isEmpty && (trouble & POLLERR) == 0;
        }
    }

private:
    // Not `TIOCOUTQ`, which on a Bluetooth socket tells the room that is left.
    [[nodiscard]] bool hasEmptyQueue() const {
        std::array<quint32, SK_MEMINFO_VARS> memory{};
        socklen_t size = sizeof memory;
        return ::getsockopt(descriptor(), SOL_SOCKET, SO_MEMINFO, memory.data(), &size) == 0 &&
               memory[SK_MEMINFO_WMEM_ALLOC] == 0;
    }

    Clock& m_clock;
};

}

BlueZSerialProfile::BlueZSerialProfile(BlueZBus& bus, Clock& clock)
    : BlueZCallee(bus, "/com/velmora/corvane/serial"), m_clock(clock) {
    connect(&bus, &BlueZBus::deviceDisconnected, this, [this](const QString& device) {
        if (dropLink(device))
            unregisterIfIdle();
    });
}

QCoro::Task<int> BlueZSerialProfile::connectDevice(QString device, Duration timeout) {
    const Deadline deadline(m_clock, timeout);
    const QVariantMap options{{"Role", "client"}, {"AutoConnect", false}};
    m_changing.append(device);
    dropLink(device);

    // The profile may still be with another process, whose link is about to go idle.
    int status = co_await statusOf(
        {BlueZ::managerPath, profileManager, "RegisterProfile", {pathArgument(), serialPortUuid, options}}, deadline,
        {EPERM});
    if (status == 0 || status == EEXIST) {
        status = co_await statusOf({device, BlueZ::deviceInterface, "ConnectProfile", {serialPortUuid}}, deadline,
                                   {EINPROGRESS, EISCONN});
    }
    m_changing.removeOne(device);
    unregisterIfIdle();
    co_return status;
}

QCoro::Task<int> BlueZSerialProfile::disconnectDevice(QString device, Duration timeout) {
    m_changing.append(device);
    dropLink(device);
    const int status = co_await statusOf({device, BlueZ::deviceInterface, "DisconnectProfile", {serialPortUuid}},
                                         Deadline(m_clock, timeout));
    m_changing.removeOne(device);
    unregisterIfIdle();
    co_return status;
}

/// Repeats the call for as long as it ends in one of `passingStatuses`.
QCoro::Task<int> BlueZSerialProfile::statusOf(BlueZBus::Call call, Deadline deadline, QList<int> passingStatuses) {
    while (true) {
        const Completion<int> replied;
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        bus().call(call, this, [replied](const QDBusMessage& reply) { replied.complete(BlueZ::statusOf(reply)); });
        const int status = (co_await replied.wait(m_clock, deadline.remaining())).value_or(ETIMEDOUT);
        if (!passingStatuses.contains(status) || deadline.remaining() <= retryPause)
            co_return status;
        co_await m_clock.delay(retryPause);
    }
}

std::optional<QVariantList> BlueZSerialProfile::answer(const QDBusMessage& call, const QString& device) {
    if (call.member() == "NewConnection") {
        UniqueFd socket = duplicate(call.arguments().value(1).value<QDBusUnixFileDescriptor>().fileDescriptor());
        if (!socket || !m_changing.contains(device))
            return std::nullopt;
        const std::scoped_lock lock(m_mutex);
        m_links.insert_or_assign(device, std::move(socket));
    } else if (call.member() == "RequestDisconnection" && dropLink(device)) {
        unregisterIfIdle();
    }
    return QVariantList();
}

bool BlueZSerialProfile::dropLink(const QString& device) {
    const std::scoped_lock lock(m_mutex);
    return m_links.erase(device) > 0;
}

void BlueZSerialProfile::unregisterIfIdle() {
    const std::scoped_lock lock(m_mutex);
    if (m_links.empty() && m_changing.isEmpty())
        bus().send({BlueZ::managerPath, profileManager, "UnregisterProfile", {pathArgument()}});
}

bool BlueZSerialProfile::hasLink(const QString& device) const {
    const std::scoped_lock lock(m_mutex);
    const auto link = m_links.find(device);
    return link != m_links.end() && troubleOn(link->second.get()) == 0;
}

std::optional<QString> BlueZSerialProfile::resolveBluetoothSerialDevice(const QString& btMac, const QString&) const {
    const QVariantMap device = bus().device(bus().devicePath(btMac));
    if (!device.value("Paired").toBool())
        return std::nullopt;
    return device.value("Address").toString();
}

BluetoothSerialPorts::Opened BlueZSerialProfile::open(const QString& port) {
    const QString device = bus().devicePath(port);
    const std::scoped_lock lock(m_mutex);
    const auto link = m_links.find(device);
    if (link == m_links.end())
        return std::errc::not_connected;
    UniqueFd socket = duplicate(link->second.get());
    if (!socket)
        return std::errc(errno);
    return std::make_unique<SocketPort>(std::move(socket), m_clock);
}

}
