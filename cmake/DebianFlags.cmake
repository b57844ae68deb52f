# A RelWithDebInfo build (the default, and the test command's) compiles and links
# with Debian's own flags, as dpkg-buildflags gives them to the Debian package:
# its hardening (a stack protector, format checks, fortified calls, a read-only
# relocation table bound at start), and paths of the source and build folders
# written as relative ones. So the program built here is, byte for byte once
# stripped, the one the package builds in another folder. Without
# dpkg-buildflags CMake's own flags stay, with the hardening set in CMakeLists.txt.
if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    find_program(ZIMBREL_DPKG_BUILDFLAGS dpkg-buildflags)
    if(ZIMBREL_DPKG_BUILDFLAGS)
        foreach(_kind CFLAGS CXXFLAGS CPPFLAGS LDFLAGS)
            # The options debian/rules sets; the source folder maps to ".".
            execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                                    ${ZIMBREL_DPKG_BUILDFLAGS} --get ${_kind}
                            WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                            OUTPUT_VARIABLE _debian_${_kind} OUTPUT_STRIP_TRAILING_WHITESPACE)
        endforeach()
        # debhelper hands CMake the preprocessor flags after the compiler's.
        set(CMAKE_C_FLAGS_RELWITHDEBINFO "${_debian_CFLAGS} ${_debian_CPPFLAGS}")
        set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "${_debian_CXXFLAGS} ${_debian_CPPFLAGS}")
        foreach(_target EXE SHARED MODULE)
            set(CMAKE_${_target}_LINKER_FLAGS_RELWITHDEBINFO "${_debian_LDFLAGS}")
        endforeach()
    endif()
endif()
# The build folder's own path kept out of the program too (its generated sources,
# the compiler's working folders), wherever the folder lies; given after the
# flags above, it is the first a path is matched against.
add_compile_options(-ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
