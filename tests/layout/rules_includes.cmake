cmake_minimum_required(VERSION 3.25)
# Fails naming every include of match/rules/ outside what the README's layout allows:
# the rules' own headers and the kit's collision test and text file readers; of the
# system's headers, none of SDL, OpenGL or X.
set(allowed
    kit/KCollision.h
    kit/KIniText.h
    kit/KDataFile.h)
file(GLOB sources ${SOURCE}/match/rules/*.h ${SOURCE}/match/rules/*.cpp)
set(faults "")
foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
        if(line MATCHES "\"([^\"]+)\"")
            set(header ${CMAKE_MATCH_1})
            if(NOT header MATCHES "^match/rules/[^/]+$" AND NOT header IN_LIST allowed)
                list(APPEND faults "${source}: ${header}")
            endif()
        elseif(line MATCHES "<([^>]+)>")
            if(CMAKE_MATCH_1 MATCHES "^(SDL|GL/|GLES|EGL|KHR|X11/)")
                list(APPEND faults "${source}: <${CMAKE_MATCH_1}>")
            endif()
        endif()
    endforeach()
endforeach()
if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "The rules include what the layout does not allow:\n  ${text}")
endif()
