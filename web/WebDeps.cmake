# Third-party for the browser build: static libraries that scripts/build-web-deps.sh built from
# Debian's source packages into build/web-deps/prefix, and Debian's header-only libraries linked
# there. The same target names as the desktop build, so the module folders link unchanged.
set(VELMORO_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Libraries built by scripts/build-web-deps.sh")
if(NOT EXISTS "${VELMORO_WEB_PREFIX}/lib/libsqlite3.a")
  message(FATAL_ERROR "No browser libraries in ${VELMORO_WEB_PREFIX}: run scripts/build-web-deps.sh")
endif()
# Not emcc's built-in SDL 1 (its headers would come before SDL2's)
add_compile_options(-sUSE_SDL=0)
# libc++ 13 has coroutines only as std::experimental (mapped into std by engine/routine), and clang
# warns at every co_await that it finds them there
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_compile_options(-Wno-dollar-in-identifier-extension)   # EM_ASM arguments are $0, $1, ...
add_link_options(-sUSE_SDL=0)
list(APPEND CMAKE_PREFIX_PATH "${VELMORO_WEB_PREFIX}")
list(APPEND CMAKE_FIND_ROOT_PATH "${VELMORO_WEB_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)

find_package(Threads REQUIRED)   # no worker threads run in the page; the names link to stubs
# Ours, never the sysroot's SDL2 config (that one builds a downloaded port)
set(SDL2_DIR "${VELMORO_WEB_PREFIX}/lib/cmake/SDL2" CACHE PATH "" FORCE)
find_package(SDL2 CONFIG REQUIRED NO_DEFAULT_PATH PATHS "${VELMORO_WEB_PREFIX}/lib/cmake/SDL2")
find_package(SDL2_ttf CONFIG REQUIRED)
if(NOT TARGET SDL2_ttf::SDL2_ttf)
  add_library(SDL2_ttf::SDL2_ttf ALIAS SDL2_ttf::SDL2_ttf-static)
endif()

add_library(velmoro_web_headers INTERFACE)
target_include_directories(velmoro_web_headers SYSTEM INTERFACE "${VELMORO_WEB_PREFIX}/include")

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${VELMORO_WEB_PREFIX}/lib/libsqlite3.a"
                      INTERFACE_LINK_LIBRARIES velmoro_web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS velmoro_web_headers)
add_library(glm::glm ALIAS velmoro_web_headers)
# Header-only spdlog with fmt compiled in place (Debian's spdlog is built against an external fmt)
add_library(velmoro_web_spdlog INTERFACE)
target_link_libraries(velmoro_web_spdlog INTERFACE velmoro_web_headers)
target_compile_definitions(velmoro_web_spdlog INTERFACE SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
add_library(spdlog::spdlog ALIAS velmoro_web_spdlog)
# Screenshots: the one image call the game makes, PNG writing, without the image library
add_library(velmoro_web_image STATIC "${CMAKE_SOURCE_DIR}/web/shim/PngWrite.cpp")
target_include_directories(velmoro_web_image SYSTEM PUBLIC "${CMAKE_SOURCE_DIR}/web/shim")
target_link_libraries(velmoro_web_image PUBLIC SDL2::SDL2)
add_library(SDL2_image::SDL2_image ALIAS velmoro_web_image)
