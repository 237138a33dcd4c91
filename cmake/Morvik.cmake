# Shared build helpers.

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

# FFmpeg and SDL are loaded at run time: the project uses their headers only.
pkg_check_modules(FFMPEG_HEADERS REQUIRED IMPORTED_TARGET
  libavcodec libavformat libavfilter libavutil libswscale libswresample libavdevice)
pkg_check_modules(SDL_HEADERS REQUIRED IMPORTED_TARGET sdl)

add_library(morvik_media_headers INTERFACE)
target_include_directories(morvik_media_headers SYSTEM INTERFACE
  ${FFMPEG_HEADERS_INCLUDE_DIRS} ${SDL_HEADERS_INCLUDE_DIRS})
target_compile_definitions(morvik_media_headers INTERFACE __STDC_CONSTANT_MACROS)

# morvik_library(<name> [DEPS ...] [PRIVATE_DEPS ...])
# A static library made of every .cpp in the calling folder (recursively).
# A folder with no sources yet gives an interface library.
function(morvik_library name)
  cmake_parse_arguments(A "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# Adds every subfolder of the calling folder that has a CMakeLists.txt.
function(morvik_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Precompiled headers. Each header set under cmake/pch/ is compiled once, by
# the first target that asks for it; later targets reuse that file, which
# needs the same compile flags (-Winvalid-pch warns where they differ). Off by
# default: with GCC 12 loading a compiled header (100 to 400 MB) costs about
# as much CPU time as it saves, and more for the Qt set.
option(MORVIK_PCH "Compile with precompiled headers" OFF)
# ccache caches what is compiled with a precompiled header only when told to.
if(MORVIK_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache$")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# morvik_precompiled_headers(<target> <set>): <target> uses cmake/pch/<set>.h.
function(morvik_precompiled_headers target set)
  if(NOT MORVIK_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY MORVIK_PCH_OWNER_${set})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${set}.h)
    set_property(GLOBAL PROPERTY MORVIK_PCH_OWNER_${set} ${target})
  endif()
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()
