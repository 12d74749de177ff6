/*
 * Stores and loads one text file for each printer serial, both through path, which refuses a
 * serial that is no plain file name.
 */
#include "share/AllConfigCache.h"

#include "core/Compose.h"
#include "core/Files.h"

namespace corvane {

void AllConfigCache::store(const QString& serial, const QString& text) const {
    // A failed write is ignored.
    if (const auto file = path(serial); file && text.size() >= shortestReport)
        std::ignore = Files::writeAtomically(*file, text.toUtf8(), 0600);
}

std::optional<AllConfigCache::Report> AllConfigCache::load(const QString& serial) const {
    const auto file = path(serial);
    const auto bytes = file ? Files::read(*file) : std::nullopt;
    if (!bytes || !bytes->isValidUtf8())
        return std::nullopt;
    // If the file's time cannot be read, the report is dated now.
    return Report{QString::fromUtf8(*bytes), Files::modificationTime(*file).value_or(m_clock.now())};
}

std::optional<QString> AllConfigCache::path(const QString& serial) const {
    // The serial is whatever the printer says it is.
    if (!Files::isPlainFileName(serial))
        return std::nullopt;
    return compose("{}/{}.txt", m_dir, serial);
}

}
