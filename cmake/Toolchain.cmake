# Language level, warnings, sanitizers and the tools that make builds quick.

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    message(FATAL_ERROR "GCC 12 and older destroy temporaries inside a co_await expression twice. "
                        "Use a preset (they choose Clang 16), or GCC 13 or newer.")
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)

# Qt wants -fPIC everywhere, and a shared precompiled header wants the same flags everywhere.
add_compile_options(-fPIC -pthread -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
                    -Wimplicit-fallthrough -Wno-missing-field-initializers -Werror)
add_link_options(-pthread)

if(CORVANE_SANITIZE)
    add_compile_options(-fsanitize=${CORVANE_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${CORVANE_SANITIZE})
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()

find_program(CORVANE_CCACHE ccache)
if(CORVANE_CCACHE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Without these two, ccache passes over every file that uses a precompiled header.
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
                                    "${CORVANE_CCACHE}")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

find_program(CORVANE_MOLD mold)
if(CORVANE_MOLD)
    add_link_options(-fuse-ld=mold)
endif()
