/// Which label sizes one printer offers, and the form for a custom size. Every change is stored at once, and what is
/// shown is always what is stored.
#pragma once

#include "label/LabelSize.h"
#include "ui/widgets/model/AlertModel.h"
#include "ui/widgets/model/AppServices.h"
#include "ui/widgets/model/ViewModel.h"

namespace corvane {

/// A custom size as it is being typed.
struct CustomSizeForm {
    QString name;
    QString widthText;
    QString heightText;

    /// When both are positive numbers, within the limits or not.
    [[nodiscard]] std::optional<QSizeF> inches() const;
    /// Why no size can be made of it, if so.
    [[nodiscard]] std::optional<QString> problem() const;

    bool operator==(const CustomSizeForm&) const = default;
};

class LabelSizeModel : public ViewModel {
public:
    struct Toast {
        QString text;
        bool isFailure = false;

        bool operator==(const Toast&) const = default;
    };

    LabelSizeModel(AppServices services, QString serial);

    [[nodiscard]] const QList<LabelSize>& sizes() const { return m_sizes; }
    [[nodiscard]] bool isEnabled(const LabelSize& size) const {
        return !m_enabledIDs || m_enabledIDs->contains(size.id);
    }
    [[nodiscard]] const Toast& toast() const { return m_toast; }

    void setAll(bool isOn);
    void setEnabled(const LabelSize& size, bool isOn);
    void askToDelete(const LabelSize& size);

    /// None while the form is closed.
    [[nodiscard]] const std::optional<CustomSizeForm>& form() const { return m_form; }
    [[nodiscard]] const QString& formError() const { return m_formError; }
    void showForm(bool isShown);
    void editForm(QString CustomSizeForm::*field, const QString& text);
    void create();

    /// However the sheet was closed: after a change, the printer's queues are given the new list.
    void closed();

    AlertModel confirmation;

private:
    void reload();
    void store(const std::optional<QStringList>& enabledIDs);
    void finishChange(bool isSaved, const QString& message);

    const AppServices m_services;
    const QString m_serial;
    QList<LabelSize> m_sizes;
    std::optional<QStringList> m_enabledIDs; // None enables every size, those made later too.
    std::optional<CustomSizeForm> m_form;
    QString m_formError;
    Toast m_toast;
    bool m_isDirty = false;
};

}
