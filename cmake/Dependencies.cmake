# Everything comes from the system's packages (scripts/packages.txt); the build downloads nothing.

# The thread sanitizer sees how Qt hands work between threads only in a Qt built for it: scripts/tsan-qt builds one,
# and a build with that sanitizer takes it in place of the system's when it is there.
if(CORVANE_SANITIZE MATCHES "thread")
    if(DEFINED ENV{CORVANE_TSAN_QT})
        set(tsan_qt "$ENV{CORVANE_TSAN_QT}")
    else()
        set(tsan_qt /var/cache/corvane/qt-tsan)
    endif()
    set(CORVANE_TSAN_QT "${tsan_qt}" CACHE PATH "Qt and QCoro built with the thread sanitizer (scripts/tsan-qt)")
    if(EXISTS "${CORVANE_TSAN_QT}/lib/cmake/Qt6/Qt6Config.cmake")
        list(PREPEND CMAKE_PREFIX_PATH "${CORVANE_TSAN_QT}")
        # The modules whose source the script could not fetch: the system's build, copied beside this Qt.
        file(GLOB borrowed LIST_DIRECTORIES true "${CORVANE_TSAN_QT}/system/usr/lib/*/cmake/Qt6*")
        foreach(folder IN LISTS borrowed)
            get_filename_component(module "${folder}" NAME)
            if(EXISTS "${folder}/${module}Config.cmake" AND NOT EXISTS "${CORVANE_TSAN_QT}/lib/cmake/${module}")
                set(${module}_DIR "${folder}" CACHE PATH "" FORCE)
            endif()
        endforeach()
        # And its plugins at run time, not the system's, whatever the environment says.
        set(CORVANE_TEST_ENVIRONMENT "QT_PLUGIN_PATH=${CORVANE_TSAN_QT}/plugins")
    else()
        message(WARNING "${CORVANE_TSAN_QT} has no Qt built with the thread sanitizer (scripts/tsan-qt builds it): "
                        "every hand-over between Qt's threads will be reported as a race.")
    endif()
endif()

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Network DBus WebSockets Gui Widgets Svg)
find_package(QCoro6 REQUIRED COMPONENTS Coro Core Network DBus)
find_package(ZLIB REQUIRED)
find_package(Cups REQUIRED)
find_package(JPEG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LibUsb REQUIRED IMPORTED_TARGET libusb-1.0)
pkg_check_modules(Poppler REQUIRED IMPORTED_TARGET poppler-cpp)
pkg_check_modules(Sodium REQUIRED IMPORTED_TARGET libsodium)

if(CORVANE_TEST_ENVIRONMENT)
    foreach(found IN ITEMS "${Qt6_DIR}" "${Qt6Core_DIR}")
        if(NOT found MATCHES "^${CORVANE_TSAN_QT}/")
            message(FATAL_ERROR "This build folder found ${found} before ${CORVANE_TSAN_QT} was there: "
                                "configure it afresh (cmake --preset tsan --fresh).")
        endif()
    endforeach()
endif()

if(CORVANE_BUILD_TESTS)
    find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
    find_package(GTest REQUIRED)
    pkg_check_modules(QrEncode REQUIRED IMPORTED_TARGET libqrencode)
    pkg_check_modules(Umockdev REQUIRED IMPORTED_TARGET umockdev-1.0)
    pkg_check_modules(Zbar REQUIRED IMPORTED_TARGET zbar)
endif()
