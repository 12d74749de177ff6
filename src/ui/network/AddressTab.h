/// The base of the two Static / DHCP tabs: a spinner, a failure or the form, above "Update".
#pragma once

#include <QWidget>

#include <memory>

namespace corvane {

class AddressTabModel;
class Button;
class Label;

class AddressTab : public QWidget {
protected:
    /// The derived tab arranges `m_body` and `m_update`.
    explicit AddressTab(std::shared_ptr<AddressTabModel> model);

    /// Puts `line` above the form.
    void introduceForm(QLayout* line);
    /// A progress message takes the place of the form; the model's own, while it is loading.
    void showState(const QString& progress = {});

    QWidget* const m_body;
    Button* const m_update;

private:
    [[nodiscard]] QWidget* makeFailure();

    const std::shared_ptr<AddressTabModel> m_model;
    Label* const m_progressMessage;
    QWidget* const m_progress;
    QWidget* const m_failure;
    QWidget* const m_form;
};

}
