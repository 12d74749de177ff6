# The layers of src/, lowest first. A folder may include itself and the folders of earlier lines, nothing else.
set(CORVANE_LAYERS
    "core"
    "platform"
    "link"
    "services"
    "registry label"
    "bluetooth"
    "share"
    "queues"
    "printer"
    "discovery"
    "engine"
    "inventory"
    "installer"
    "support"
    "ui/widgets"
    "ui/network ui/guides ui/pages ui/support"
    "ui/settings"
    "ui/shell"
    "app driver backend render updater")

string(REPLACE " " ";" CORVANE_FOLDERS "${CORVANE_LAYERS}")

# Sets `result` to the folders that lie below `folder`.
function(corvane_folders_below folder result)
    set(below "")
    foreach(layer IN LISTS CORVANE_LAYERS)
        string(REPLACE " " ";" folders "${layer}")
        if(folder IN_LIST folders)
            set(${result} "${below}" PARENT_SCOPE)
            return()
        endif()
        list(APPEND below ${folders})
    endforeach()
    message(FATAL_ERROR "src/${folder} has no place in cmake/Layers.cmake")
endfunction()
