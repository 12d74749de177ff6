/*
 * Gives a test executable an application object without any widgets.
 */
#include "kit/Application.h"

namespace corvane::test {

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    return std::make_unique<QCoreApplication>(argc, argv);
}

}
