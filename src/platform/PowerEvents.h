/// Tells that the computer goes to sleep and wakes. The signals come on the main thread. A test emits them itself.
#pragma once

#include <QObject>

namespace corvane {

class PowerEvents : public QObject {
    Q_OBJECT

signals:
    void willSleep();
    void didWake();
};

}
