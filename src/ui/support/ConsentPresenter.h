/// Puts support's requests for permission to the user, one at a time, in a dialog over a window. A member of that
/// window. Return and Escape both refuse, so that a key meant for something else approves nothing.
#pragma once

#include "ui/widgets/Sheet.h"

namespace corvane {

class RemoteConsent;

class ConsentPresenter : public QObject {
public:
    ConsentPresenter(RemoteConsent& consent, QWidget* owner);

private:
    [[nodiscard]] QDialog* makeDialog() const;

    RemoteConsent& m_consent;
    SheetPresenter m_sheet;
};

}
