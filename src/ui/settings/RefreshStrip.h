/// The line at the top of the Settings tab: the printer's status, the age of what is shown, and the Refresh button.
#pragma once

#include "core/Clock.h"
#include "core/PrinterRecords.h"

#include <QWidget>

#include <memory>

namespace corvane {

class Button;
class Label;
class Symbol;
class LiveConfiguration;

class RefreshStrip : public QWidget {
public:
    RefreshStrip(std::shared_ptr<LiveConfiguration> configuration, Clock& clock);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void display();

    const std::shared_ptr<LiveConfiguration> m_configuration;
    Symbol* m_statusSymbol;
    Label* m_status;
    Label* m_age;
    Label* m_countdown;
    QWidget* m_spinner;
    Button* m_refresh;
    Timer m_ticks;
};

}
