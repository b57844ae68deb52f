# Every sub-folder of a folder that has a CMakeLists.txt of its own is one topic
# (one owner); a topic is added by being there, so no one edits a shared list.
function(zimbrel_add_topics)
    file(GLOB _topics LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT _topics)
    foreach(_topic IN LISTS _topics)
        if(IS_DIRECTORY ${_topic} AND EXISTS ${_topic}/CMakeLists.txt)
            add_subdirectory(${_topic})
        endif()
    endforeach()
endfunction()
