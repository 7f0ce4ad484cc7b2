# The figure that polarplot and polarsheet both draw, as one small library both link.
include_guard(GLOBAL)
add_library(polarcurves STATIC ${CMAKE_CURRENT_LIST_DIR}/polarcurves.cpp ${CMAKE_CURRENT_LIST_DIR}/polarcurves.h)
target_include_directories(polarcurves PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(polarcurves PUBLIC shell)
