/*
 * Writes the known shares as one JSON object, with a member for each share key, and reads them
 * back. `save` passes each share through `encode` and `load` through `decode`, which requires
 * every field, so the two have to name the same ones. `path` gives the file's place, which is the
 * test folder while tests run.
 */
#include "share/ShareSeenStore.h"

#include "core/Compose.h"
#include "core/Json.h"
#include "share/SharedEngineInfo.h"

namespace corvane {

namespace {

constexpr char fileName[] = "shares-seen.json";

std::optional<ShareSeen> decode(const QJsonValue& value) {
    JsonReader reader(value);
    const auto lastSeenText = reader.required<QString>("lastSeen");
    const auto lastSeen = parseIso8601(lastSeenText);
    // The time has to come back from `iso8601` as the very text that was read. One that parses but
    // is spelled another way is refused, and the whole file with it.
    if (!lastSeen || iso8601(*lastSeen) != lastSeenText)
        return std::nullopt;
    return reader.result(ShareSeen{.instance = reader.required<QString>("instance"),
                                   .host = reader.required<QString>("host"),
                                   .hostIP = reader.required<QString>("hostIP"),
                                   .velIP = reader.required<QString>("velIP"),
                                   .velMAC = reader.required<QString>("velMAC"),
                                   .api = reader.required<int>("api"),
                                   .allowed = reader.required<QStringList>("allowed"),
                                   .answering = reader.required<bool>("answering"),
                                   .lastSeen = *lastSeen});
}

QJsonObject encode(const ShareSeen& share) {
    return {{"instance", share.instance},
            {"host", share.host},
            {"hostIP", share.hostIP},
            {"velIP", share.velIP},
            {"velMAC", share.velMAC},
            {"api", share.api},
            {"allowed", QJsonArray::fromStringList(share.allowed)},
            {"answering", share.answering},
            {"lastSeen", iso8601(share.lastSeen)}};
}

}

QString ShareSeenStore::path(const Paths& paths) {
    return TestEnvironment::isRunningTests() ? TestEnvironment::folder() + u'/' + fileName
                                             : paths.supportFile(fileName);
}

SharesSeen ShareSeenStore::load(const QString& path) {
    const QJsonObject file = Json::readFile(path).toObject();
    SharesSeen shares;
    for (auto member = file.begin(); member != file.end(); ++member) {
        const auto share = decode(member.value());
        if (!share)
            return {};
        shares.insert(member.key(), *share);
    }
    return shares;
}

// Replaces the whole file: a share that is not in `shares` is forgotten, so pass the full set and
// not just the changes.
void ShareSeenStore::save(const SharesSeen& shares, const QString& path) {
    QJsonObject file;
    for (const auto& [key, share] : shares.asKeyValueRange())
        file.insert(key, encode(share));
    // The next pass writes the file again.
    std::ignore = Json::writeFile(path, file, Json::Layout::compact);
}

QString ShareSeenStore::subtitle(const ShareSeen& share) {
    const QString text = "Shared from " + shortHost(share.host);
    // With host "desk.local" and no address, the text is "Shared from desk".
    return share.hostIP.isEmpty() ? text : compose("{} ({})", text, share.hostIP);
}

}
