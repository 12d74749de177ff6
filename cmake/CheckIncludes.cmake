# Fails when a file of one folder includes a folder that is not below it.
# Usage: cmake -DSOURCE_ROOT=<src> -DFOLDER=<folder> -P CheckIncludes.cmake

cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/Layers.cmake")

corvane_folders_below("${FOLDER}" allowed)
list(APPEND allowed "${FOLDER}")
list(JOIN allowed "|" allowed_pattern)
list(JOIN CORVANE_FOLDERS "|" any_folder)

file(GLOB_RECURSE files "${SOURCE_ROOT}/${FOLDER}/*.h" "${SOURCE_ROOT}/${FOLDER}/*.cpp")
foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^ *# *include *(\"|<(${any_folder})/)")
    foreach(line IN LISTS includes)
        if(line MATCHES "\\.moc\"")
            continue()
        endif()
        if(line MATCHES "\\.\\./" OR NOT line MATCHES "[\"<](${allowed_pattern})/")
            message(SEND_ERROR "${file}: `${line}` does not name a folder below ${FOLDER}/ (see cmake/Layers.cmake)")
        endif()
    endforeach()
endforeach()
