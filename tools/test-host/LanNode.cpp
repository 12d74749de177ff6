/*
 * Creates a network namespace through the `test-host` script and changes its addresses, routes and
 * link with `ip` commands run as root on the local host. inside() instead moves the calling thread
 * into the namespace and back.
 */
#include "test-host/LanNode.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "core/UniqueFd.h"
#include "test-host/Host.h"
#include "test-host/Privileges.h"

#include <QScopeGuard>

#include <system_error>

#include <fcntl.h>
#include <sched.h>

namespace corvane::testhost {

namespace {

UniqueFd openNamespace(const QString& path) {
    UniqueFd file;
    withCapabilities([&] { file.reset(::open(qPrintable(path), O_RDONLY | O_CLOEXEC)); });
    return file;
}

void enter(const UniqueFd& networkNamespace) {
    withCapabilities([&] {
        if (::setns(networkNamespace.get(), CLONE_NEWNET) != 0)
            throw std::system_error(errno, std::generic_category(), "entering a network namespace");
    });
}

}

LanNode::LanNode(QString address, const QString& mac)
    : m_name("node-" + randomUUID().left(8)), m_address(std::move(address)) {
    administer(Host::local(), {"test-host", "add-node", m_name, m_address});
    if (!mac.isEmpty())
        ip("link set eth0 address " + mac);
}

LanNode::~LanNode() {
    Host::local().runAsRoot({"test-host", "remove", m_name});
}

void LanNode::inside(const std::function<void()>& action) const {
    // Namespaces belong to threads, hence thread-self. This one is opened before entering, since
    // afterwards the same path would name the node's.
    const UniqueFd home = openNamespace("/proc/thread-self/ns/net");
    enter(openNamespace("/run/netns/" + m_name));
    // Made only once entering has succeeded; it also brings the thread back when the action
    // throws.
    const auto leave = qScopeGuard([&] { enter(home); });
    action();
}

void LanNode::moveTo(const QString& address) {
    ip(compose("addr delete {}/24 dev eth0", m_address));
    ip(compose("addr add {}/24 broadcast + dev eth0", address));
    // Deleting the last IPv4 address drops the routes too, so the default route is set again.
    ip("route replace default via 10.77.0.1 dev eth0 onlink");
    m_address = address;
}

void LanNode::addAddress(const QString& addressWithPrefix) {
    // At once, without waiting to learn whether another has it.
    ip(compose("addr add {} dev eth0{}", addressWithPrefix, addressWithPrefix.contains(u':') ? " nodad" : ""));
}

void LanNode::setPlugged(bool isPlugged) {
    // This switches the interface named after the node in "lan", leaving the node's own eth0 and
    // its addresses configured.
    administer(Host::local(), {"ip", "-n", "lan", "link", "set", m_name, isPlugged ? "up" : "down"});
}

void LanNode::ip(const QString& arguments) const {
    administer(Host::local(), QStringList{"ip", "-n", m_name} + arguments.split(u' '));
}

}
