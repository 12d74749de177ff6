/*
 * Keeps each queue's language options as one JSON object, keyed by serial and transport. Reading
 * is all or nothing: `read` fails if one entry does not decode. `loadAll` and `options` then fall
 * back to defaults, while `save` moves the file out of the way before it writes a new one. `save`
 * rewrites the whole object from what it has just read, so two saves at once could lose an entry.
 */
#include "label/QueueLanguageStore.h"

#include "core/Json.h"
#include "core/Paths.h"
#include "link/EngineURI.h"

namespace corvane::QueueLanguageStore {

namespace {

using Entries = QMap<QString, QueueLanguageOptions>;

std::optional<QueueLanguageOptions> decodeOptions(const QJsonValue& value) {
    JsonReader reader(value);
    const auto language = parsePrinterLanguage(reader.required<QString>("language"));
    const auto mediaName = reader.optional<QString>("media");
    const auto media = mediaName ? parseMediaMode(*mediaName) : std::nullopt;
    // A media name that is present but unknown rejects the entry. Passing it on as unset would
    // lose the stored choice at the next save.
    if (!language || (mediaName && !media))
        return std::nullopt;
    return reader.result(QueueLanguageOptions{.language = *language,
                                              .darkness = reader.optional<int>("darkness"),
                                              .media = media,
                                              .tearOff = reader.optional<bool>("tearOff")});
}

QJsonObject encodeOptions(const QueueLanguageOptions& options) {
    // The language is required when reading, so it is always written. Unset options are left out
    // and so read back as unset.
    QJsonObject object{{"language", toString(options.language)}};
    if (options.darkness)
        object["darkness"] = *options.darkness;
    if (options.media)
        object["media"] = toString(*options.media);
    if (options.tearOff)
        object["tearOff"] = *options.tearOff;
    return object;
}

std::optional<Entries> read(const QString& path) {
    const auto object = Json::as<QJsonObject>(Json::readFile(path));
    if (!object)
        return std::nullopt;
    Entries entries;
    for (auto entry = object->begin(); entry != object->end(); ++entry) {
        const auto decoded = decodeOptions(entry.value());
        // Skipping only this entry would let the next `save` write the file without it.
        if (!decoded)
            return std::nullopt;
        entries.insert(entry.key(), *decoded);
    }
    return entries;
}

}

QString path(const Paths& paths) {
    return paths.supportFile("queue-languages.json");
}

QString key(const QString& serial, const QString& transport) {
    return serial + u'/' + transport;
}

std::optional<QString> keyForDeviceURI(const QString& uri) {
    // The text is checked first, so that only URIs with the engine's port and path are parsed.
    const auto printer = uri.contains(":6311/ipp/print/") ? EngineURI::parse(uri) : std::nullopt;
    if (!printer || printer->transport.isEmpty())
        return std::nullopt;
    return key(printer->serial, printer->transport);
}

Entries loadAll(const QString& path) {
    return read(path).value_or(Entries());
}

QueueLanguageOptions options(const std::optional<QString>& key, const QString& path) {
    const auto fallback = QueueLanguageOptions::zplDefault();
    // Without a key the file is not read at all.
    return key ? loadAll(path).value(*key, fallback) : fallback;
}

bool save(const QueueLanguageOptions& options, const QString& key, const QString& path) {
    const auto stored = read(path);
    // When the undecodable file cannot be set aside, nothing is written, so its content is not
    // overwritten.
    if (!stored && !Json::setAside(path))
        return false;
    Entries entries = stored.value_or(Entries());
    // Replaces what is stored under the key and leaves the other queues' entries as they were.
    // Clamping happens here, not on loading.
    entries.insert(key, options.clamped());

    QJsonObject object;
    for (const auto [queue, queueOptions] : entries.asKeyValueRange())
        object.insert(queue, encodeOptions(queueOptions));
    return Json::writeFile(path, object);
}

}
