# The browser build (emcmake cmake ... with ZIMBREL_WEB_DEPS and ZIMBREL_WEB_HOST; web.sh
# does it all). The libraries come from web/deps.sh's folder and are linked by their
# paths: emcc would fetch its own copies for -lSDL2 and the like, which cannot be had
# offline. The art, sounds, module and the sources the art generator writes come from a
# build for this machine (ZIMBREL_WEB_HOST), since the generators run here, not in the page.
set(ZIMBREL_WEB_DEPS "" CACHE PATH "The libraries web/deps.sh built (its last line)")
set(ZIMBREL_WEB_HOST "" CACHE PATH "A build folder for this machine, with its data/ and generated sources")
if(NOT EXISTS "${ZIMBREL_WEB_DEPS}/lib/libSDL2.a")
    message(FATAL_ERROR "ZIMBREL_WEB_DEPS must name the folder web/deps.sh printed")
endif()
if(NOT EXISTS "${ZIMBREL_WEB_HOST}/data/audio/zimbrel.xm")
    message(FATAL_ERROR "ZIMBREL_WEB_HOST must name a build folder whose data has been built")
endif()
set(ZIMBREL_TESTS OFF CACHE BOOL "" FORCE)
set(ZIMBREL_BENCH OFF CACHE BOOL "" FORCE)

function(zimbrel_web_library name)
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set(_libs "")
    foreach(_lib ${ARGN})
        list(APPEND _libs "${ZIMBREL_WEB_DEPS}/lib/${_lib}")
    endforeach()
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${_libs}"
        INTERFACE_INCLUDE_DIRECTORIES "${ZIMBREL_WEB_DEPS}/include;${ZIMBREL_WEB_DEPS}/include/SDL2")
endfunction()
zimbrel_web_library(PkgConfig::SDL2 libSDL2.a)
zimbrel_web_library(PkgConfig::SDL2_IMAGE libSDL2_image.a)
zimbrel_web_library(PkgConfig::SDL2_MIXER libSDL2_mixer.a)
zimbrel_web_library(PkgConfig::OPENMPT libopenmpt.a)
zimbrel_web_library(PkgConfig::PIXMAN libpixman-1.a)
set_property(TARGET PkgConfig::PIXMAN APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${ZIMBREL_WEB_DEPS}/include/pixman-1")
zimbrel_web_library(JPEG::JPEG libjpeg.a)
zimbrel_web_library(PkgConfig::INIH libinih.a)
# CLI11 is headers only: Debian's own, seen through a folder that holds nothing else.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/cli11)
file(CREATE_LINK /usr/include/CLI ${CMAKE_BINARY_DIR}/cli11/CLI SYMBOLIC)
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/cli11)

# What the art generator wrote for the build for this machine.
add_library(zimbrel_embedded_art STATIC ${ZIMBREL_WEB_HOST}/tools/artgen/EmbeddedArt.cpp)
target_include_directories(zimbrel_embedded_art PUBLIC ${CMAKE_SOURCE_DIR})
add_library(zimbrel_text_glyphs STATIC ${ZIMBREL_WEB_HOST}/tools/artgen/TextGlyphs.cpp)
target_include_directories(zimbrel_text_glyphs PUBLIC ${CMAKE_SOURCE_DIR})
