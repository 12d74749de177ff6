/// The desktop's settings for a window's test: it records the pages asked for, and shows each or has no program for it,
/// as the test says.
#pragma once

#include "ui/widgets/model/SystemSettings.h"

#include <QList>

namespace corvane::test {

class FakeSystemSettings final : public SystemSettings {
public:
    Opening open(const QUrl& page) override {
        pages.append(page.toString());
        return answer;
    }

    Opening answer = Opening::opened;
    QStringList pages;
};

}
