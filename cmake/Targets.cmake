# How a folder becomes a target. Folders are globbed: a new file needs no entry anywhere.

function(corvane_add_subdirectories root)
    foreach(folder IN LISTS ARGN)
        if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${root}/${folder}/CMakeLists.txt")
            add_subdirectory("${root}/${folder}")
        endif()
    endforeach()
endfunction()

# A precompiled header that other targets reuse. It holds only system headers, so it never goes stale.
function(corvane_precompiled_header name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;DEPENDS")
    file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/${name}.cpp" CONTENT "")
    add_library(${name} OBJECT "${PROJECT_BINARY_DIR}/${name}.cpp")
    target_link_libraries(${name} PUBLIC Qt6::Core QCoro6::Coro ${arg_DEPENDS})
    target_precompile_headers(${name} PRIVATE
        <algorithm> <array> <atomic> <chrono> <condition_variable> <functional> <map> <memory> <mutex> <optional>
        <ranges> <set> <span> <stop_token> <thread> <variant> <vector>
        <QCoreApplication> <QDateTime> <QDir> <QFile> <QJsonArray> <QJsonDocument> <QJsonObject> <QMap> <QObject>
        <QPointer> <QRegularExpression> <QSet> <QStringList> <QUrl> <QUuid> <QCoroTask>
        ${arg_HEADERS})
endfunction()

corvane_precompiled_header(pch_base)
corvane_precompiled_header(pch_widgets DEPENDS Qt6::Widgets
    HEADERS <QApplication> <QBoxLayout> <QDialog> <QLabel> <QLineEdit> <QPainter> <QPushButton> <QScrollArea>)

# Gives `target` the sources `ARGN` and the precompiled header `pch`.
function(corvane_sources target pch)
    target_sources(${target} PRIVATE ${ARGN})
    target_link_libraries(${target} PRIVATE Qt6::Core QCoro6::Coro)
    target_precompile_headers(${target} REUSE_FROM ${pch})
    set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
endfunction()

function(corvane_glob result)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "*.h" "*.cpp" "*.qrc")
    set(${result} "${files}" PARENT_SCOPE)
endfunction()

# The static library of the current folder of src/: `link/` gives corvane_link, `ui/shell/` gives corvane_ui_shell.
#
#   DEPENDS        libraries that it uses; Qt Widgets only in ui/ and app/
#   MODEL_DEPENDS  for a folder of ui/: its `model/` becomes corvane_<name>_model, which cannot see Qt Widgets
#
# A `main.cpp` is left out, for the folder's executable.
function(corvane_library)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "DEPENDS;MODEL_DEPENDS")
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}")
    string(REPLACE "/" "_" target "corvane_${folder}")

    corvane_glob(files)
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/includes.checked")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND "${CMAKE_COMMAND}" "-DSOURCE_ROOT=${PROJECT_SOURCE_DIR}/src" "-DFOLDER=${folder}"
                -P "${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake"
        COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
        DEPENDS ${files} "${PROJECT_SOURCE_DIR}/cmake/Layers.cmake"
        COMMENT "Checking the includes of src/${folder}")
    list(FILTER files EXCLUDE REGEX "/main\\.cpp$")

    set(pch pch_base)
    if(folder MATCHES "^(ui/|app$)")
        set(pch pch_widgets)
        list(APPEND arg_DEPENDS Qt6::Widgets)
    elseif("Qt6::Widgets" IN_LIST arg_DEPENDS)
        message(FATAL_ERROR "src/${folder} may not link Qt Widgets")
    endif()

    if(arg_MODEL_DEPENDS)
        file(GLOB_RECURSE model_files "model/*.h" "model/*.cpp")
        list(REMOVE_ITEM files ${model_files})
        add_library(${target}_model STATIC)
        corvane_sources(${target}_model pch_base ${model_files})
        target_link_libraries(${target}_model PUBLIC ${arg_MODEL_DEPENDS})
        list(APPEND arg_DEPENDS ${target}_model)
    endif()

    add_library(${target} STATIC)
    corvane_sources(${target} ${pch} ${files} "${stamp}")
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} PUBLIC ${arg_DEPENDS})
endfunction()
