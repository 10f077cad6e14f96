# The layers of dydx, one static library per folder of src/, for every build that uses them:
# the tool's (CMakeLists.txt) and the fuzz targets' (fuzz/CMakeLists.txt), so that each
# program links the layers' libraries with the same include rule. Before it, a build may set
#   DYDX_EXTRA_FLAGS       compile options for every layer (the fuzz build's instrumentation)
#   DYDX_NO_STACK_WALK     leaves the platform's stack walk (and its library) out, for a
#                          build that puts in its own (the fuzz build's stub)
set(DYDX_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
cmake_path(NORMAL_PATH DYDX_ROOT)

# Every target of ours: warnings are errors, and no contraction of a*b+c into a fused
# multiply-add, so the slope arithmetic gives the same bits on every machine.
add_library(dydx_flags INTERFACE)
target_compile_options(dydx_flags INTERFACE -Wall -Wextra -Wpedantic -Werror -ffp-contract=off
                                            ${DYDX_EXTRA_FLAGS})
# The stack listing of a severe report names routines, files and lines: a Release build keeps
# the line tables (-g1: no types or variables, the same code).
target_compile_options(dydx_flags INTERFACE $<$<CONFIG:Release,MinSizeRel>:-g1>)
if(DYDX_SANITIZE)
  target_compile_options(dydx_flags INTERFACE -fsanitize=address,undefined
                                              -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(dydx_flags INTERFACE -fsanitize=address,undefined)
endif()

find_package(Threads REQUIRED)

# The platform layer has one interface (the headers in src/platform/) and its implementation
# in folders: win32/ for Windows; posix/ for the other systems, with linux/ beside it for
# Linux, whose files take the places of posix/'s files of the same name (the portable
# stand-ins of the calls Linux adds: native_calls.h). DYDX_PLATFORM=posix builds posix/
# alone, as on a system with no folder of its own (make test-posix).
if(WIN32)
  set(DYDX_PLATFORM win32)
  set(platform_libraries Threads::Threads)
else()
  if(CMAKE_SYSTEM_NAME STREQUAL Linux)
    set(native_platform linux)
  else()
    set(native_platform posix)
  endif()
  set(DYDX_PLATFORM ${native_platform} CACHE STRING "The platform folders: linux or posix")
  set_property(CACHE DYDX_PLATFORM PROPERTY STRINGS linux posix)
  set(platform_libraries Threads::Threads backtrace)
endif()
if(DYDX_PLATFORM STREQUAL win32 OR DYDX_PLATFORM STREQUAL posix)
  set(DYDX_PLATFORM_FOLDERS ${DYDX_PLATFORM})
else()
  set(DYDX_PLATFORM_FOLDERS posix ${DYDX_PLATFORM})
endif()
if(DYDX_NO_STACK_WALK)
  list(REMOVE_ITEM platform_libraries backtrace)
endif()

# The platform's sources: its own, then each folder's, a later folder's file in the place of
# an earlier one's of the same name.
function(dydx_platform_sources result)
  file(GLOB sources CONFIGURE_DEPENDS ${DYDX_ROOT}/src/platform/*.cpp)
  set(taken)
  foreach(folder ${DYDX_PLATFORM_FOLDERS})
    file(GLOB own CONFIGURE_DEPENDS ${DYDX_ROOT}/src/platform/${folder}/*.cpp)
    foreach(source ${own})
      get_filename_component(file ${source} NAME)
      string(REPLACE "." "\\." file ${file})
      list(FILTER taken EXCLUDE REGEX "/${file}$")
      list(APPEND taken ${source})
    endforeach()
  endforeach()
  list(APPEND sources ${taken})
  set(${result} ${sources} PARENT_SCOPE)
endfunction()

# One static library per layer; each layer's files are picked up from its folder and its
# sub-folders (for the platform, only that of the operating system built for). A layer's
# include folder holds one link, to its own source folder, so its code sees its own headers
# and those of the layers it links (directly or through them) and no others: an include that
# reaches up or sideways does not compile.
function(dydx_layer name)
  if(name STREQUAL platform)
    dydx_platform_sources(sources)
  else()
    # A layer that grows keeps its parts in sub-folders (cli/input/, cli/output/).
    file(GLOB sources CONFIGURE_DEPENDS ${DYDX_ROOT}/src/${name}/*.cpp
                                        ${DYDX_ROOT}/src/${name}/*/*.cpp)
  endif()
  if(name STREQUAL platform AND DYDX_NO_STACK_WALK)
    list(FILTER sources EXCLUDE REGEX "/stack_walk\\.cpp$")
  endif()
  add_library(dydx_${name} STATIC ${sources})
  set(headers ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${headers})
  file(CREATE_LINK ${DYDX_ROOT}/src/${name} ${headers}/${name} SYMBOLIC)
  target_include_directories(dydx_${name} PUBLIC ${headers})
  target_link_libraries(dydx_${name} PUBLIC dydx_flags ${ARGN})
endfunction()

dydx_layer(platform ${platform_libraries})
# Dragonbox (Debian's libdragonbox-dev) is used header-only: its package's folder of headers
# holds them alone, so a cross build takes it from the build machine's package as it is.
if(CMAKE_CROSSCOMPILING)
  set(dragonbox_where NO_CMAKE_FIND_ROOT_PATH
                      PATHS /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)
endif()
find_package(dragonbox 1.1 CONFIG ${dragonbox_where})
if(dragonbox_FOUND)
  dydx_layer(number dragonbox::dragonbox)
else()
  # Only the number layer's own files need it, not a build of the Python module alone.
  message(STATUS "Dragonbox (libdragonbox-dev) not found: src/number will not compile")
  dydx_layer(number)
endif()
if(CMAKE_CROSSCOMPILING)
  # fast_float (header-only too) is taken from the build machine, through a folder that
  # holds it alone, never the rest of the machine's own headers.
  find_path(DYDX_FAST_FLOAT_DIR fast_float/fast_float.h NO_CMAKE_FIND_ROOT_PATH)
  set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${host_headers})
  file(CREATE_LINK ${DYDX_FAST_FLOAT_DIR}/fast_float ${host_headers}/fast_float SYMBOLIC)
  target_include_directories(dydx_number SYSTEM PUBLIC ${host_headers})
endif()
dydx_layer(textio dydx_platform dydx_number)
dydx_layer(fit Threads::Threads)
dydx_layer(dialogue dydx_textio dydx_fit)
dydx_layer(cli dydx_textio dydx_number dydx_fit)

