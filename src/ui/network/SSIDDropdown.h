/// The networks that the printer's scan found, after an entry that stands for none of them.
#pragma once

#include "ui/widgets/Fields.h"

#include <QComboBox>

namespace corvane {

class SSIDDropdown : public QComboBox {
public:
    /// `onChosen` gets the empty text for the first entry.
    explicit SSIDDropdown(TextHandler onChosen);

    void display(const QStringList& ssids, const QString& selection);

private:
    QStringList m_ssids;
};

}
