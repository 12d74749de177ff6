/*
 * Keeps the label sizes on offer: a fixed predefined list, the user's custom sizes and, for each
 * serial, the ids enabled for it. The last two live in a JSON file with a copy in memory, guarded
 * by `m_mutex`. Queries work on a snapshot from `current`; changes lock, reload a stale catalogue,
 * edit it and save, so that they build on what the file now says. `reloadIfStale` and `save`
 * expect the lock to be held.
 */
#include "label/LabelSizeStore.h"

#include "core/Files.h"
#include "core/Json.h"
#include "core/Text.h"

#include <algorithm>

namespace corvane {

namespace {

/// How long memory may differ from an unchanged file, which it does only after a save has failed.
constexpr Duration unsavedChangeLifetime = 2s;

std::optional<LabelSize> decodeSize(const QJsonValue& value) {
    JsonReader reader(value);
    return reader.result(LabelSize{.id = reader.required<QString>("id"),
                                   .name = reader.required<QString>("name"),
                                   .widthInches = reader.required<double>("widthInches"),
                                   .heightInches = reader.required<double>("heightInches"),
                                   .isCustom = reader.required<bool>("isCustom")});
}

QJsonObject encodeSize(const LabelSize& size) {
    return {{"id", size.id},
            {"name", size.name},
            {"widthInches", size.widthInches},
            {"heightInches", size.heightInches},
            {"isCustom", size.isCustom}};
}

std::pair<double, double> dimensions(const LabelSize& size) {
    return {size.widthInches, size.heightInches};
}

}

// All or nothing: one size or id list that cannot be read rejects the whole text, and
// `reloadIfStale` then keeps the catalogue it has.
std::optional<LabelSizeStore::Catalogue> LabelSizeStore::Catalogue::decode(const QByteArray& text) {
    JsonReader reader(Json::parse(text));
    const auto sizes = Json::decodeArray(reader.required<QJsonArray>("customSizes"), decodeSize);
    if (!sizes)
        return std::nullopt;

    Catalogue catalogue{.customSizes = *sizes};
    const auto enabled = reader.required<QJsonObject>("enabledSizeIDs");
    for (auto entry = enabled.begin(); entry != enabled.end(); ++entry) {
        const auto ids = Json::as<QStringList>(entry.value());
        if (!ids)
            return std::nullopt;
        catalogue.enabledSizeIDs.insert(entry.key(), *ids);
    }
    return reader.result(catalogue);
}

// Both keys are written even when empty, because `decode` requires both.
QByteArray LabelSizeStore::Catalogue::encode() const {
    QJsonArray sizes;
    for (const LabelSize& size : customSizes)
        sizes.append(encodeSize(size));
    QJsonObject enabled;
    for (const auto [serial, ids] : enabledSizeIDs.asKeyValueRange())
        enabled.insert(serial, QJsonArray::fromStringList(ids));
    return Json::serialize(QJsonObject{{"customSizes", sizes}, {"enabledSizeIDs", enabled}}, Json::Layout::pretty);
}

QList<LabelSize> LabelSizeStore::Catalogue::allSizes() const {
    QList<LabelSize> sizes = predefined() + customSizes;
    // Only a file edited by hand holds such a size, and no printer could print it.
    sizes.removeIf([](const LabelSize& size) { return validate(size.widthInches, size.heightInches).has_value(); });
    // Widest first, then tallest: 4 x 8, 4 x 6, 3 x 5. `unique` drops only neighbours, so it needs
    // this order. The sort must be stable: predefined sizes go in first, so a custom 4 x 6 gives
    // way to the predefined one, and of two equal custom sizes the earlier stays.
    std::ranges::stable_sort(sizes, std::greater(), dimensions);
    const auto repeated = std::ranges::unique(sizes, {}, dimensions);
    sizes.erase(repeated.begin(), repeated.end());
    return sizes;
}

LabelSizeStore::LabelSizeStore(const Runtime& runtime)
    : m_path(runtime.paths.supportFile(fileName)), m_clock(runtime.clock) {}

const QList<LabelSize>& LabelSizeStore::predefined() {
    static const QList<LabelSize> sizes = [] {
        // The first entry is what `enabledSizes` falls back on. The ids are made from these
        // numbers and are saved in the enabled lists, so a changed entry no longer matches what
        // was saved.
        constexpr std::pair<double, double> inches[] = {
            {4, 6}, {2, 1}, {1, 1}, {2.25, 1.25}, {4, 2}, {3, 2},    {2, 2},   {4, 3},   {4, 4},   {3, 1},
            {2, 3}, {3, 4}, {2, 4}, {4, 1},       {4, 8}, {2, 1.25}, {2, 1.5}, {1.5, 1}, {1, 0.5}, {3, 5}};
        QList<LabelSize> list;
        for (const auto& [width, height] : inches)
            list.append(LabelSize::ofInches(width, height));
        return list;
    }();
    return sizes;
}

// Returns the complaint, so an empty optional means valid. The limits themselves are allowed, and
// the negated tests also turn away NaN, which fails every comparison.
std::optional<QString> LabelSizeStore::validate(double width, double height) {
    if (!(width >= 0.5 && width <= 8))
        return "Width must be between 0.5 and 8 inches";
    if (!(height >= 0.5 && height <= 12))
        return "Height must be between 0.5 and 12 inches";
    return std::nullopt;
}

QList<LabelSize> LabelSizeStore::allSizes() const {
    return current().allSizes();
}

// None means that nothing was chosen for this serial, which counts as everything enabled; an empty
// list means that no size is.
std::optional<QStringList> LabelSizeStore::enabledIDs(const QString& serial) const {
    const auto enabled = current().enabledSizeIDs;
    return enabled.contains(serial) ? std::optional(enabled[serial]) : std::nullopt;
}

QList<LabelSize> LabelSizeStore::enabledSizes(const QString& serial) const {
    // One snapshot serves both lookups, so the sizes and the ids belong together even if another
    // thread makes a change in between.
    const Catalogue catalogue = current();
    QList<LabelSize> sizes = catalogue.allSizes();
    if (const auto ids = catalogue.enabledSizeIDs.find(serial); ids != catalogue.enabledSizeIDs.end())
        sizes.removeIf([&](const LabelSize& size) { return !ids->contains(size.id); });
    // Never empty: if the ids match no size, the result is 4 x 6 alone.
    return sizes.isEmpty() ? predefined().first(1) : sizes;
}

bool LabelSizeStore::isEnabled(const LabelSize& size, const QString& serial) const {
    const auto ids = enabledIDs(serial);
    return !ids || ids->contains(size.id);
}

bool LabelSizeStore::setEnabledIDs(const std::optional<QStringList>& ids, const QString& serial) {
    const std::scoped_lock lock(m_mutex);
    reloadIfStale();
    // Without ids the entry goes, which enables every size again.
    if (ids)
        m_catalogue.enabledSizeIDs.insert(serial, *ids);
    else
        m_catalogue.enabledSizeIDs.remove(serial);
    return save();
}

std::optional<LabelSizeStore::Added> LabelSizeStore::addCustom(const QString& name, double widthInches,
                                                               double heightInches) {
    if (validate(widthInches, heightInches))
        return std::nullopt;
    LabelSize size = LabelSize::ofInches(widthInches, heightInches);
    // `ofInches` makes the id from the dimensions, which another size may share. Deleting and
    // enabling go by id, so a custom size needs one of its own.
    size.id = randomUUID();
    size.isCustom = true;
    if (!name.isEmpty())
        size.name = name;

    const std::scoped_lock lock(m_mutex);
    reloadIfStale();
    m_catalogue.customSizes.append(size);
    // If saving fails, the size is still in memory, until the next reload that decodes the file.
    return Added{.size = size, .isSaved = save()};
}

LabelSizeStore::Deletion LabelSizeStore::deleteCustom(const QString& id) {
    const std::scoped_lock lock(m_mutex);
    reloadIfStale();
    if (m_catalogue.customSizes.removeIf([&](const LabelSize& size) { return size.id == id; }) == 0)
        return Deletion::notFound;
    // A list that loses its last id stays as an empty list and does not turn into "everything
    // enabled".
    for (QStringList& ids : m_catalogue.enabledSizeIDs)
        ids.removeAll(id);
    return save() ? Deletion::deleted : Deletion::notSaved;
}

LabelSizeStore::Catalogue LabelSizeStore::current() const {
    const std::scoped_lock lock(m_mutex);
    reloadIfStale();
    return m_catalogue;
}

void LabelSizeStore::reloadIfStale() const {
    // The file is tiny, and its content tells of two changes within one tick of the file system's clock.
    auto content = Files::read(m_path);
    const SteadyTime now = m_clock.steadyNow();
    // `m_lastRead` moves only on a reload, so an unsaved change lasts at most two seconds from the
    // last one, not from the change. After a successful save the content differs from
    // `m_fileContent`, and the next call reads back what was written.
    if (content == m_fileContent && now - m_lastRead <= unsavedChangeLifetime)
        return;
    m_fileContent = std::move(content);
    m_lastRead = now;
    if (auto catalogue = Catalogue::decode(m_fileContent.value_or(QByteArray())))
        m_catalogue = std::move(*catalogue);
}

bool LabelSizeStore::save() {
    // Judges the file by the content of the last reload, so `reloadIfStale` has to run first.
    // Content that does not decode is set aside before it is replaced; if that fails, nothing is
    // written and the result is false.
    const bool fileDecodes = m_fileContent && Catalogue::decode(*m_fileContent);
    return (fileDecodes || Json::setAside(m_path)) && Files::writeAtomically(m_path, m_catalogue.encode());
}

}
