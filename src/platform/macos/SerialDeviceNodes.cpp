#include "platform/macos/SerialDeviceNodes.h"

#include "core/Mac.h"
#include "core/Text.h"
#include "platform/DescriptorPort.h"

#include <QDir>

#include <cerrno>
#include <future>
#include <thread>

#include <fcntl.h>
#include <termios.h>

namespace corvane {

namespace {

constexpr QStringView nodePrefix = u"cu.";

class TerminalPort final : public DescriptorPort {
public:
    using DescriptorPort::DescriptorPort;

    bool drain(Duration limit) override {
        // `tcdrain` has no time-out, so it gets a thread and a descriptor that can both be left behind.
        std::packaged_task task(
            [copy = UniqueFd(::fcntl(descriptor(), F_DUPFD_CLOEXEC, 0))] { return ::tcdrain(copy.get()) == 0; });
        std::future<bool> isDrained = task.get_future();
        setBlocking(true);
        std::thread(std::move(task)).detach();
        const bool hasFinished = isDrained.wait_for(limit) == std::future_status::ready;
        setBlocking(false);
        return hasFinished && isDrained.get();
    }
};

QString alnumKey(const QString& name) {
    QList<uint> characters = name.toUpper().toUcs4();
    characters.removeIf([](char32_t c) { return !QChar::isLetterOrNumber(c) && !QChar::isMark(c); });
    return QString::fromStdU32String({characters.begin(), characters.end()});
}

QStringList candidatesIn(const QString& folder) {
    static const QStringList neverPrinters{"cu.Bluetooth-Incoming-Port", "cu.BLTH", "cu.debug-console",
                                           "cu.wlan-debug"};
    QStringList nodes = QDir(folder).entryList(QDir::Files | QDir::System);
    nodes.removeIf([](const QString& node) { return !node.startsWith(nodePrefix) || neverPrinters.contains(node); });
    return nodes;
}

template <typename Test>
QStringList withKey(QStringList nodes, Test test) {
    nodes.removeIf([&](const QString& node) { return !test(alnumKey(node.sliced(nodePrefix.size()))); });
    return nodes;
}

/// The best come first.
QStringList matchesForDevice(const QStringList& nodes, const QString& key, const QString& deviceName) {
    const QString name = alnumKey(deviceName);
    const QStringList equal = withKey(nodes, [&](const QString& node) { return !name.isEmpty() && node == name; });
    const QStringList similar = withKey(
        nodes, [&](const QString& node) { return containsNonEmpty(node, name) || containsNonEmpty(name, node); });
    const QStringList byAddress = withKey(nodes, [&](const QString& node) { return node.endsWith(key.right(4)); });
    return equal + similar + (byAddress.size() == 1 ? byAddress : QStringList());
}

QStringList matchesForModel(const QStringList& nodes, const QString& modelHint) {
    return (modelHint.isEmpty() ? QStringList() : nodes.filter(modelHint, Qt::CaseInsensitive)) +
           nodes.filter("VELMORA", Qt::CaseInsensitive);
}

}

std::optional<QString> SerialDeviceNodes::resolveBluetoothSerialDevice(const QString& btMac,
                                                                       const QString& modelHint) const {
    const QStringList nodes = candidatesIn(m_folder);
    const QString key = macKey(btMac);
    QStringList matches =
        key.isEmpty() ? matchesForModel(nodes, modelHint)
                      : matchesForDevice(nodes, key, m_classic.pairedDevice(key).value_or(ClassicDevice()).name);
    if (nodes.size() == 1)
        matches += nodes;
    if (matches.isEmpty())
        return std::nullopt;
    return m_folder + u'/' + matches.first();
}

BluetoothSerialPorts::Opened SerialDeviceNodes::open(const QString& port) {
    const QByteArray path = QFile::encodeName(port);
    UniqueFd node(::open(path, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!node)
        return std::errc(errno);
    if (termios settings{}; ::tcgetattr(node.get(), &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(node.get(), TCSANOW, &settings);
    }
    return std::make_unique<TerminalPort>(std::move(node));
}

}
