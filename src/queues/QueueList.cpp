/*
 * Turns the text of `lpstat -v` into name and URI pairs, and sorts queues into kinds by their
 * spelling alone, without asking CUPS. The parser restores the "file:" scheme, and `isParked`
 * relies on that to recognise a parked queue.
 */
#include "queues/QueueList.h"

#include "core/Compose.h"
#include "core/Text.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr QLatin1StringView linePrefix("device for ");
constexpr const char* makerIdentifiers[] = {"Velmora", "TALVORIN", "TV-7731", "TV-9902"};

}

bool CupsQueue::isParked() const {
    return isOurQueueName(name) && uri.startsWith("file:");
}

bool CupsQueue::hasMakerIdentifier() const {
    return std::ranges::any_of(makerIdentifiers,
                               [&](const char* word) { return name.contains(word) || uri.contains(word); });
}

bool CupsQueue::isDirectBluetooth() const {
    return uri.startsWith("bluetooth://", Qt::CaseInsensitive) || uri.startsWith("velble://", Qt::CaseInsensitive);
}

QString CupsQueue::line() const {
    return compose("device for {}: {}", name, uri);
}

QueueList parseLpstatV(const QString& text) {
    QueueList queues;
    for (const QString& line : nonEmptyLines(text)) {
        // The last test covers both a missing separator (-1) and an empty name: the prefix has 11
        // characters, so in "device for : x" the separator is at 11 and the line is skipped.
        const qsizetype separator = line.indexOf(": ");
        if (!line.startsWith(linePrefix) || separator <= linePrefix.size())
            continue;
        const QString name = line.first(separator).sliced(linePrefix.size());
        // "queue/instance" is a user's saved set of options for a queue that has its own line.
        if (name.contains(u'/'))
            continue;
        // A bare path such as "/dev/null" becomes "file:/dev/null".
        const QString uri = trimmedBlanks(line.sliced(separator + 2));
        queues.append({name, uri.startsWith(u'/') ? "file:" + uri : uri});
    }
    return queues;
}

std::optional<CupsQueue> findQueue(const QueueList& queues, const QString& name) {
    const auto found = std::ranges::find_if(
        queues, [&](const CupsQueue& queue) { return queue.name.compare(name, Qt::CaseInsensitive) == 0; });
    return found == queues.end() ? std::nullopt : std::optional(*found);
}

bool isOurQueueName(const QString& name) {
    return name.startsWith("Velmora-") || name.startsWith("Velmora_");
}

// Two underscores are the least: "_Office" fails and "_Office_2" passes. A hyphen or a space rules
// a name out.
bool isCupsAutoAddName(const QString& name) {
    return name.startsWith(u'_') && name.count(u'_') >= 2 &&
           std::ranges::all_of(name, [](QChar character) { return character.isLetterOrNumber() || character == u'_'; });
}

}
