/// The window "Share Live Diagnostics". It keeps no state, and closing it changes nothing in the session.
#pragma once

#include <QWidget>

namespace corvane {

class RemoteTroubleshootingState;

class RemoteTroubleshootingSheet : public QWidget {
public:
    explicit RemoteTroubleshootingSheet(RemoteTroubleshootingState& state);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] QLayout* header();
    [[nodiscard]] QWidget* consents();
    [[nodiscard]] QLayout* controls();
    [[nodiscard]] QWidget* autoApproveBanner();
    [[nodiscard]] QWidget* codePanel();
    [[nodiscard]] QLayout* transcriptPanel();

    RemoteTroubleshootingState& m_state;
};

}
