/// Multicast DNS service discovery in the local domain: advertising, one-shot questions and live browsing.
#pragma once

#include "core/Time.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

namespace corvane {

inline constexpr char ippServiceType[] = "_ipp._tcp";

using TxtRecord = QMap<QString, QString>;

/// From "key=value" entries. A key without "=" has the empty value; of two entries with one key the first counts.
[[nodiscard]] TxtRecord parseTxtEntries(const QStringList& entries);

struct BonjourAdvertisement {
    QString name; // The instance name. It is cut to 63 bytes, and numbered when another computer uses it.
    QString type = ippServiceType;
    QStringList subtypes; // Such as "_universal".
    quint16 port = 0;
    QStringList txt; // "key=value" entries, in order. One of more than 255 bytes cannot be sent and is left out.

    /// The name to send at that attempt, counted from 1: "Name", then "Name (2)".
    [[nodiscard]] QString instanceName(int attempt = 1) const;
    [[nodiscard]] QStringList sendableTxt() const;

    bool operator==(const BonjourAdvertisement&) const = default;
};

/// What another computer says about one of its services: none of it has been checked.
struct BonjourService {
    QString name;
    QString host; // Such as "printer.local", without a final dot.
    quint16 port = 0;
    TxtRecord txt;

    bool operator==(const BonjourService&) const = default;
};

/// A running browse; it ends when this is destroyed. It belongs to the thread that asked for it.
class BonjourWatch : public QObject {
    Q_OBJECT

public:
    /// Everything that is advertised now, each instance once, sorted by name.
    [[nodiscard]] const QList<BonjourService>& services() const { return m_services; }

    /// For the back ends.
    void publish(const QList<BonjourService>& services);

signals:
    /// A service came, went or changed its TXT record. Never emitted inside `Bonjour::watch`.
    void changed(const QList<corvane::BonjourService>& services);

    /// Browsing is not possible at present; emitted once for each outage. The watch resumes by itself.
    void failed(const QString& reason);

private:
    QList<BonjourService> m_services;
};

class Bonjour {
public:
    struct BrowseResult {
        QStringList names;         // Each instance once.
        qsizetype answerBytes = 0; // How much the system answered, for the log.
        QString error;             // Not empty when the system could not be asked.
    };

    struct ResolveResult {
        std::optional<BonjourService> service;
        qsizetype answerBytes = 0;
        QString error; // Empty for a service that merely did not answer.
    };

    virtual ~Bonjour() = default;

    /// Makes these the services that this process advertises; those that have not changed are not disturbed. They
    /// are published as soon as the system can, and again after its daemon restarts. Returns at once; any thread.
    virtual void advertise(const QList<BonjourAdvertisement>& advertisements) = 0;

    /// Listens for `duration`. Blocks: for workers.
    [[nodiscard]] virtual BrowseResult browse(const QString& type, Duration duration) = 0;

    /// Blocks until the instance has answered, for at most `timeout`: for workers.
    [[nodiscard]] virtual ResolveResult resolve(const QString& name, const QString& type, Duration timeout) = 0;

    /// Returns at once. The calling thread needs an event loop.
    [[nodiscard]] virtual std::unique_ptr<BonjourWatch> watch(const QString& type) = 0;

    /// The name that the system answers to for this computer in the local domain, such as "host-2.local" once
    /// another computer has had "host.local"; lower case, without a final dot. Empty while it is not known. The first
    /// call begins to follow it, and later ones give what was last heard: it returns at once, on any thread.
    [[nodiscard]] virtual QString hostName() = 0;
};

}
