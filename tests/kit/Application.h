/// The application object of a test executable: with widgets or without, as its CMakeLists.txt chooses.
#pragma once

#include <QCoreApplication>

#include <memory>

namespace corvane::test {

[[nodiscard]] std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv);

}
