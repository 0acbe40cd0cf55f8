# Third-party for the ARM64 build: static libraries that scripts/build-arm64-deps.sh built from
# Debian's source packages into build/arm64-deps/prefix, and Debian's header-only libraries linked
# there. The same target names as the desktop build, so the module folders link unchanged.
if(NOT EXISTS "${VELMORO_ARM64_PREFIX}/lib/libsqlite3.a")
  message(FATAL_ERROR "No ARM64 libraries in ${VELMORO_ARM64_PREFIX}: run scripts/build-arm64-deps.sh")
endif()

find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
# SDL2_image reads and writes PNG with its built-in coders, yet its package file still asks for
# libpng whenever PNG is on: an empty stand-in answers that
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(GTest CONFIG REQUIRED)
# Only the static libraries were built: the names the modules link are theirs
foreach(_lib SDL2 SDL2_ttf SDL2_image)
  if(NOT TARGET ${_lib}::${_lib})
    add_library(${_lib}::${_lib} ALIAS ${_lib}::${_lib}-static)
  endif()
endforeach()

add_library(velmoro_arm64_headers INTERFACE)
target_include_directories(velmoro_arm64_headers SYSTEM INTERFACE "${VELMORO_ARM64_PREFIX}/include")
add_library(nlohmann_json::nlohmann_json ALIAS velmoro_arm64_headers)
add_library(glm::glm ALIAS velmoro_arm64_headers)
add_library(CLI11::CLI11 ALIAS velmoro_arm64_headers)
# Header-only spdlog with fmt compiled in place (Debian's spdlog is built against an external fmt)
add_library(velmoro_arm64_spdlog INTERFACE)
target_link_libraries(velmoro_arm64_spdlog INTERFACE velmoro_arm64_headers)
target_compile_definitions(velmoro_arm64_spdlog INTERFACE SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
add_library(spdlog::spdlog ALIAS velmoro_arm64_spdlog)
