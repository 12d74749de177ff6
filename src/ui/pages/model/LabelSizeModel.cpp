/*
 * Keeps a copy of the stored label sizes and of one printer's enabled IDs. Ticking, deleting and
 * creating all write to the store first and then end in finishChange, which reloads the copy after
 * a success, sets the toast and announces the change. Saved changes also mark the model dirty, so
 * that closed() can refresh the printer's queues once for all of them.
 */
#include "ui/pages/model/LabelSizeModel.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "installer/DriverInstaller.h"
#include "label/LabelSizeStore.h"

#include <QSizeF>

namespace corvane {

namespace {

constexpr Duration toastTime = 2500ms;

std::optional<double> positiveNumber(const QString& text) {
    const std::optional<double> number = parseNumber(trimmedBlanks(text));
    // An empty optional compares less than any number, so text that is no number fails this test
    // just as zero and negative numbers do.
    return number > 0.0 ? number : std::nullopt;
}

QSet<QString> asSet(const QStringList& ids) {
    return {ids.begin(), ids.end()};
}

}

std::optional<QSizeF> CustomSizeForm::inches() const {
    const auto width = positiveNumber(widthText);
    const auto height = positiveNumber(heightText);
    return width && height ? std::optional(QSizeF(*width, *height)) : std::nullopt;
}

std::optional<QString> CustomSizeForm::problem() const {
    // When neither text is a positive number, the width is reported first. The height gets its
    // turn once the width is one.
    if (const auto size = inches())
        return LabelSizeStore::validate(size->width(), size->height());
    // A missing number is reported, in the store's words, before any range.
    return positiveNumber(widthText) ? LabelSizeStore::validate(1, 0) : LabelSizeStore::validate(0, 1);
}

LabelSizeModel::LabelSizeModel(AppServices services, QString serial)
    : m_services(services), m_serial(std::move(serial)) {
    reload();
}

void LabelSizeModel::reload() {
    m_sizes = m_services.labelSizes.allSizes();
    m_enabledIDs = m_services.labelSizes.enabledIDs(m_serial);
}

void LabelSizeModel::setAll(bool isOn) {
    // No list and an empty list are opposites: the first offers every size, the second offers
    // none.
    store(isOn ? std::nullopt : std::optional(QStringList()));
}

void LabelSizeModel::setEnabled(const LabelSize& size, bool isOn) {
    QStringList allIDs;
    for (const LabelSize& known : std::as_const(m_sizes))
        allIDs += known.id;

    QStringList ids = m_enabledIDs.value_or(allIDs);
    if (!isOn)
        ids.removeAll(size.id);
    else if (!ids.contains(size.id))
        ids += size.id;
    // Compared as sets, because the order of ticking does not matter. With sizes a, b and c and
    // the list [a, c], ticking b gives [a, c, b], which is everything and is stored as no list.
    // Unticking b from there stores [a, c].
    store(asSet(ids) == asSet(allIDs) ? std::nullopt : std::optional(ids));
}

void LabelSizeModel::store(const std::optional<QStringList>& enabledIDs) {
    finishChange(m_services.labelSizes.setEnabledIDs(enabledIDs, m_serial), "Label sizes updated");
}

void LabelSizeModel::askToDelete(const LabelSize& size) {
    // The ID is copied because the action runs after this call has returned, when `size` may refer
    // to a list entry that a reload has replaced.
    const auto remove = [this, id = size.id] {
        finishChange(m_services.labelSizes.deleteCustom(id) != LabelSizeStore::Deletion::notSaved, "Label deleted");
    };
    confirmation.show({"Delete this custom label size?",
                       size.displayName(),
                       {AlertButton::cancel(), {"Delete", AlertButton::Role::destructive, remove}}});
}

void LabelSizeModel::showForm(bool isShown) {
    m_formError.clear();
    change(m_form, isShown ? std::optional(CustomSizeForm{}) : std::nullopt);
}

void LabelSizeModel::editForm(QString CustomSizeForm::*field, const QString& text) {
    if (m_form)
        change((*m_form).*field, text);
}

void LabelSizeModel::create() {
    if (!m_form)
        return;
    // The dereference of inches() below relies on this check: problem() has to report something
    // whenever either number is missing.
    if (const auto problem = m_form->problem()) {
        change(m_formError, *problem);
        return;
    }
    // The list holds one size for each pair of dimensions: a second could be neither ticked nor deleted.
    const QSizeF inches = *m_form->inches();
    // Sizes are compared as MediaSize and not as typed, so “4” and “4.0” count as the same width.
    const auto twin =
        std::ranges::find(m_sizes, MediaSize::fromInches(inches.width(), inches.height()), &LabelSize::mediaSize);
    if (twin != m_sizes.end()) {
        change(m_formError, compose("A label size of {} already exists.", twin->dimsText()));
        return;
    }

    const auto added = m_services.labelSizes.addCustom(trimmedBlanks(m_form->name), inches.width(), inches.height());
    // The form closes even if the write failed, and the toast then tells of the failure.
    // finishChange announces both together.
    m_form.reset();
    finishChange(added && added->isSaved, "Custom label created");
}

void LabelSizeModel::finishChange(bool isSaved, const QString& message) {
    m_isDirty = m_isDirty || isSaved;
    // After a failed write the list stays as it is, and the failure stays on screen until the next change.
    if (isSaved) {
        reload();
        m_toast = {message};
        // The timer clears only the toast it was started for. A different message that has
        // replaced it in the meantime stays.
        m_services.runtime.clock.after(toastTime, this, [this, shown = m_toast] {
            if (m_toast == shown)
                change(m_toast, Toast{});
        });
    } else {
        m_toast = {"The change could not be saved.", true};
    }
    emit changed();
}

void LabelSizeModel::closed() {
    // The flag is cleared as it is read, so closing again without a new change does not refresh
    // the queues twice.
    if (std::exchange(m_isDirty, false))
        m_services.installer.refreshEngineQueues(m_serial);
}

}
