/*
 * Holds the stored options next to a draft. Edits change only the draft, save() writes it, and
 * load() sets both from the store.
 */
#include "ui/pages/model/PrinterLanguageModel.h"

#include "core/Compose.h"
#include "core/Logger.h"
#include "label/QueueLanguageStore.h"

namespace corvane {

namespace {

constexpr char logModule[] = "PrinterLanguage";

QString describe(const QueueLanguageOptions& options) {
    const QString unset = "printer";
    return compose("{} darkness={} media={} tear={}", title(options.language),
                   options.darkness ? QString::number(*options.darkness) : unset,
                   options.media ? toString(*options.media) : unset,
                   options.tearOff ? (*options.tearOff ? "on" : "off") : unset);
}

}

PrinterLanguageModel::PrinterLanguageModel(const Paths& paths, const QString& deviceURI)
    : m_path(QueueLanguageStore::path(paths)), m_key(QueueLanguageStore::keyForDeviceURI(deviceURI)) {}

void PrinterLanguageModel::load() {
    m_saved = QueueLanguageStore::options(m_key, m_path);
    m_draft = m_saved;
    emit changed();
}

void PrinterLanguageModel::save() {
    if (!m_key)
        return;
    const bool isStored = QueueLanguageStore::save(m_draft, *m_key, m_path);
    m_note = isStored ? Outcome::success("Saved — used from the next print job.")
                      : Outcome::failure("Could not save — nothing was changed.");
    // Comes after the note is set, so that its signal announces the note too. After a failed write
    // it also replaces the draft with what is stored.
    load();
    if (isStored)
        Logger::info(logModule, compose("{}: {}", *m_key, describe(m_saved)));
    else
        Logger::error(logModule, compose("{}: could not write {}", *m_key, m_path));
}

void PrinterLanguageModel::setLanguage(PrinterLanguage language) {
    m_draft.language = language;
    // A darkness chosen under one language can lie outside the range of the other, so the draft is
    // clamped before anyone is told of the change.
    m_draft = m_draft.clamped();
    emit changed();
}

void PrinterLanguageModel::overrideDarkness(bool isSet) {
    // A new override needs a number to start from, and the two languages use different scales.
    const int usual = m_draft.language == PrinterLanguage::tspl ? 10 : 20;
    change(m_draft.darkness, isSet ? std::optional(usual) : std::nullopt);
}

}
