/// The base of the models of the network set-up sheet's tabs. Between `appear` and `disappear` a tab takes support's
/// steps and mirrors its state; a flow that outlasts that goes on unseen.
#pragma once

#include "ui/network/model/SetupContext.h"
#include "ui/widgets/model/ViewModel.h"

#include <optional>

namespace corvane {

struct RemoteStep;

class SheetTabModel : public ViewModel {
    Q_OBJECT

public:
    explicit SheetTabModel(SetupContext context) : m_context(std::move(context)) {}

    virtual void appear();
    virtual void disappear() { m_onScreen.reset(); }

    /// Closes the whole sheet, unless the tab has left the screen.
    void dismiss();

signals:
    void dismissRequested();

protected:
    /// Every step for the sheet comes to every tab on screen, which passes over those of the others.
    virtual void perform(const RemoteStep& step) = 0;
    virtual void publish() const = 0;

    /// Tells support why a step had no effect.
    static void logRefusal(const QString& message);

    const SetupContext m_context;

private:
    std::optional<QObject> m_onScreen; // The connections end with it.
};

}
