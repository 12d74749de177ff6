# One PPD a model, in share/ppd/corvane of the build folder. A test holds these tables against label/.

set(models 7731R=203 7731M=203 7731W=203 7731HG=203 9902F=300)

# Inches = points
set(sizes
    4x6=288x432 2x1=144x72 1x1=72x72 2.25x1.25=162x90 4x2=288x144 3x2=216x144 2x2=144x144 4x3=288x216 4x4=288x288
    3x1=216x72 2x3=144x216 3x4=216x288 2x4=144x288 4x1=288x72 4x8=288x576 2x1.25=144x90 2x1.5=144x108 1.5x1=108x72
    1x0.5=72x36 3x5=216x360)

foreach(size IN LISTS sizes)
    string(REGEX MATCH "^(.+)x(.+)=(.+)x(.+)$" _ "${size}")
    set(choice "${CMAKE_MATCH_1}x${CMAKE_MATCH_2}/${CMAKE_MATCH_1} x ${CMAKE_MATCH_2} in")
    set(points "${CMAKE_MATCH_3} ${CMAKE_MATCH_4}")
    set(code "\"<</PageSize[${points}]/ImagingBBox null>>setpagedevice\"")
    string(APPEND PAGE_SIZES "\n*PageSize ${choice}: ${code}")
    string(APPEND PAGE_REGIONS "\n*PageRegion ${choice}: ${code}")
    string(APPEND IMAGEABLE_AREAS "\n*ImageableArea ${choice}: \"0 0 ${points}\"")
    string(APPEND PAPER_DIMENSIONS "\n*PaperDimension ${choice}: \"${points}\"")
endforeach()

foreach(model IN LISTS models)
    string(REGEX MATCH "^(.+)=(.+)$" _ "${model}")
    set(MODEL "${CMAKE_MATCH_1}")
    set(DPI "${CMAKE_MATCH_2}")
    configure_file(Driver.ppd.in "${PROJECT_BINARY_DIR}/share/ppd/corvane/${MODEL}-Mac-Driver.ppd" @ONLY)
endforeach()
