# Everything comes from the system's packages (scripts/packages.txt); the build downloads nothing.

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Network DBus WebSockets Gui Widgets Svg)
find_package(QCoro6 REQUIRED COMPONENTS Coro Core Network DBus)
find_package(ZLIB REQUIRED)
find_package(Cups REQUIRED)
find_package(JPEG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LibUsb REQUIRED IMPORTED_TARGET libusb-1.0)
pkg_check_modules(Poppler REQUIRED IMPORTED_TARGET poppler-cpp)
pkg_check_modules(Sodium REQUIRED IMPORTED_TARGET libsodium)

if(CORVANE_BUILD_TESTS)
    find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
    find_package(GTest REQUIRED)
    pkg_check_modules(QrEncode REQUIRED IMPORTED_TARGET libqrencode)
    pkg_check_modules(Umockdev REQUIRED IMPORTED_TARGET umockdev-1.0)
    pkg_check_modules(Zbar REQUIRED IMPORTED_TARGET zbar)
endif()
