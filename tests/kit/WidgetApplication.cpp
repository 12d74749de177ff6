/*
 * Makes the application for widget tests; the platform is set first because QApplication reads it
 * while it is constructed.
 */
#include "kit/Application.h"
#include "ui/widgets/VelmoraTheme.h"

#include <QApplication>

namespace corvane::test {

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("CORVANE_TEST_QPA", "offscreen").toUtf8());
    auto application = std::make_unique<QApplication>(argc, argv);
    VelmoraTheme::install(VelmoraTheme::Scheme::light);
    return application;
}

}
