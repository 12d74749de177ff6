/// The choice of the language in which the engine sends one queue's labels, and of the options sent with them. Edits
/// stay in a draft until they are saved; nothing goes to the printer.
#pragma once

#include "core/Outcome.h"
#include "label/QueueLanguageOptions.h"
#include "ui/widgets/model/ViewModel.h"

namespace corvane {

struct Paths;

class PrinterLanguageModel : public ViewModel {
public:
    PrinterLanguageModel(const Paths& paths, const QString& deviceURI);

    /// Only a queue that prints through an engine has a language.
    [[nodiscard]] bool applies() const { return m_key.has_value(); }

    [[nodiscard]] const QueueLanguageOptions& draft() const { return m_draft; }
    [[nodiscard]] bool canSave() const { return m_draft != m_saved; }

    /// How the last save ended; its text is empty before the first.
    [[nodiscard]] const Outcome& note() const { return m_note; }

    /// Drops the draft.
    void load();
    void save();

    void setLanguage(PrinterLanguage language);
    /// Switching it on gives the language's usual darkness.
    void overrideDarkness(bool isSet);
    void setDarkness(int darkness) { change(m_draft.darkness, darkness); }
    void setMedia(std::optional<MediaMode> media) { change(m_draft.media, media); }
    void setTearOff(std::optional<bool> tearOff) { change(m_draft.tearOff, tearOff); }
    void resetToPrinterSettings() { change(m_draft, QueueLanguageOptions{.language = m_draft.language}); }

    [[nodiscard]] bool showOptions() const { return m_showOptions; }
    void setShowOptions(bool isShown) { change(m_showOptions, isShown); }

private:
    const QString m_path;
    const std::optional<QString> m_key;
    QueueLanguageOptions m_saved;
    QueueLanguageOptions m_draft;
    Outcome m_note;
    bool m_showOptions = false;
};

}
