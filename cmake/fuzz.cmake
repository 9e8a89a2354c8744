# Fuzz targets. Every fuzz/NAME_fuzz.cpp is built as NAME_fuzz_replay, which runs the
# target once on each file named (each file of a directory named); the test NAME_fuzz_regress
# replays tests/regress/NAME/ through it. With -DVELMO_FUZZ=ON (clang, with sanitizers) the
# target is also built as the libFuzzer program NAME_fuzz, and every library is compiled
# with coverage feedback so that the fuzzer sees the paths inside the program.
option(VELMO_FUZZ "Build the fuzz targets as libFuzzer programs (clang)" OFF)

if(VELMO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT VELMO_SANITIZE)
    message(FATAL_ERROR "VELMO_FUZZ needs clang and VELMO_SANITIZE=ON")
  endif()
  get_property(fuzz_instrumented DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${fuzz_instrumented})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
      target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  endforeach()
  # The emulated PC's inner loops (a mode set writes display memory byte by byte) would
  # spend most of each run tracing comparisons; its edges alone guide the fuzzer well.
  target_compile_options(velmo_pc PRIVATE -fno-sanitize-coverage=trace-cmp)
endif()

# The counts fuzz/run.sh seeds the display flow's set-ups with.
add_executable(fuzz_setup_counts ${PROJECT_SOURCE_DIR}/fuzz/setup_counts.cpp)
target_include_directories(fuzz_setup_counts PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(fuzz_setup_counts PRIVATE velmo_frontends velmo_picture_machine)

file(GLOB fuzz_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
foreach(source ${fuzz_sources})
  get_filename_component(name ${source} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" stem ${name})
  add_executable(${name}_replay ${source} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
  set(programs ${name}_replay)
  if(VELMO_FUZZ)
    add_executable(${name} ${source})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    list(APPEND programs ${name})
  endif()
  foreach(program ${programs})
    target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${program} PRIVATE velmo_frontends velmo_picture_machine velmo_gif_encoder)
  endforeach()
  if(VELMO_TESTS AND EXISTS ${PROJECT_SOURCE_DIR}/tests/regress/${stem})
    add_test(NAME ${name}_regress COMMAND ${name}_replay ${PROJECT_SOURCE_DIR}/tests/regress/${stem})
  endif()
endforeach()
