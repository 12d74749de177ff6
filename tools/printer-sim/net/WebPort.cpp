/*
 * Serves one fixed page to whoever connects, with a single thread that accepts at most one visitor
 * in each step and then gives every open visit a turn.
 */
#include "printer-sim/net/WebPort.h"

#include <array>

namespace corvane::sim {

WebPort::WebPort(const Identity& identity, Interface interface, const QString& address)
    : m_page("<html><title>" + (interface == Interface::wifi ? "Wi-Fi module" : identity.productName().toUtf8()) +
             "</title></html>\n"),
      m_listener(Socket::listening({address, 80})) {}

void WebPort::step() {
    m_listener.awaitInput();
    if (std::optional<Socket> newcomer = m_listener.accept())
        m_visitors.push_back({std::move(*newcomer)});
    // Erasing a visitor closes its socket. The list suits this, since a Socket cannot be assigned.
    std::erase_if(m_visitors, [this](Visitor& visitor) { return !serve(visitor); });
}

/// False when the visit is over.
bool WebPort::serve(Visitor& visitor) const {
    std::array<char, 4096> buffer{};
    const ssize_t size = ::recv(visitor.socket.fd(), buffer.data(), buffer.size(), 0);
    // Zero means that the visitor closed the connection; EAGAIN means only that nothing has come
    // yet.
    if (size <= 0)
        return size < 0 && errno == EAGAIN;
    // The request may come in pieces, so it is gathered across steps until the blank line that
    // ends its headers.
    if (!visitor.request.append(buffer.data(), size).contains("\r\n\r\n"))
        return true;
    const QByteArray response = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                                QByteArray::number(m_page.size()) + "\r\n\r\n" + m_page;
    ::send(visitor.socket.fd(), response.data(), size_t(response.size()), MSG_NOSIGNAL);
    return false;
}

}
