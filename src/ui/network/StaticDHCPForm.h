/// The choice between DHCP and a static address, with the three address rows and their warning.
#pragma once

#include <QWidget>

namespace corvane {

struct AddressField;
class AddressTabModel;

class StaticDHCPForm : public QWidget {
public:
    /// The tab that holds the form keeps `model` alive.
    explicit StaticDHCPForm(AddressTabModel& model);

private:
    [[nodiscard]] QWidget* radioButton(const QString& label, bool choosesDHCP);
    [[nodiscard]] QWidget* dhcpHelpButton();
    [[nodiscard]] QWidget* staticBlock();
    [[nodiscard]] QLayout* ipRow(const AddressField& field);

    AddressTabModel& m_model;
};

}
