/// The least of a multicast DNS responder (RFC 6762, RFC 6763): announces one printer as _ipp._tcp, answers queries for
/// its names from a thread of its own, and says goodbye when it goes. It does not probe for conflicts.
#pragma once

#include "printer-sim/Identity.h"
#include "printer-sim/PortThread.h"
#include "printer-sim/net/Socket.h"

#include <QByteArrayList>

namespace corvane::sim {

class BonjourPort {
public:
    BonjourPort(const Identity& identity, QString address);
    ~BonjourPort();
    Q_DISABLE_COPY_MOVE(BonjourPort)

private:
    struct Record {
        QByteArray name; // In wire form.
        quint16 type;
        QByteArray data;
    };

    [[nodiscard]] static QList<Record> recordsOf(const Identity& identity, const QString& address);
    void step() const;
    void announce(quint32 secondsToLive) const;

    const QString m_address;
    const QList<Record> m_records;
    const Socket m_socket;
    std::optional<PortThread> m_thread;
};

}
