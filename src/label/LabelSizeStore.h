/// The catalogue of label sizes and each printer's choice among them, in `label-sizes.json`. The application writes
/// it and the print engine reads it. One a process; usable from any thread.
///
/// Every operation looks at the file first, so another process's change shows at once.
#pragma once

#include "core/Runtime.h"
#include "label/LabelSize.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <mutex>
#include <optional>

namespace corvane {

class LabelSizeStore {
public:
    static constexpr char fileName[] = "label-sizes.json";

    struct Added {
        LabelSize size;
        bool isSaved = false;
    };

    enum class Deletion { deleted, notFound, notSaved };

    explicit LabelSizeStore(const Runtime& runtime);

    /// The built-in sizes. The first, 4 x 6 inches, is the one to fall back on.
    [[nodiscard]] static const QList<LabelSize>& predefined();

    /// What is wrong with these inches as a label's size, if anything.
    [[nodiscard]] static std::optional<QString> validate(double width, double height);

    /// Built-in and custom sizes, one for each pair of dimensions, the widest and then the tallest first.
    [[nodiscard]] QList<LabelSize> allSizes() const;

    /// None when every size is enabled, including those made later.
    [[nodiscard]] std::optional<QStringList> enabledIDs(const QString& serial) const;
    /// What the printer offers; never empty.
    [[nodiscard]] QList<LabelSize> enabledSizes(const QString& serial) const;
    [[nodiscard]] bool isEnabled(const LabelSize& size, const QString& serial) const;

    // A change that could not be saved holds in this process only, and for a moment only: tell the user.

    /// Whether the change was saved.
    [[nodiscard]] bool setEnabledIDs(const std::optional<QStringList>& ids, const QString& serial);
    /// Nothing when `validate` objects. An empty name becomes the dimensions.
    [[nodiscard]] std::optional<Added> addCustom(const QString& name, double widthInches, double heightInches);
    [[nodiscard]] Deletion deleteCustom(const QString& id);

private:
    struct Catalogue {
        QList<LabelSize> customSizes;
        QMap<QString, QStringList> enabledSizeIDs;

        [[nodiscard]] static std::optional<Catalogue> decode(const QByteArray& text);
        [[nodiscard]] QByteArray encode() const;
        [[nodiscard]] QList<LabelSize> allSizes() const;
    };

    [[nodiscard]] Catalogue current() const;

    // With the lock held.
    void reloadIfStale() const;
    [[nodiscard]] bool save();

    const QString m_path;
    const Clock& m_clock;
    mutable std::mutex m_mutex;
    mutable Catalogue m_catalogue;
    mutable std::optional<QByteArray> m_fileContent;
    mutable SteadyTime m_lastRead;
};

}
