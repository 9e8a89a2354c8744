# The web page (make web): the program, the emulated PC and the browser host compiled to
# WebAssembly by Emscripten, with the page and the bundled samples beside it, all in a
# folder of their own that any file server can serve as it is.
set(VELMO_PAGE_DIR ${PROJECT_BINARY_DIR}-page CACHE PATH "where the web page's files go")

# -O2 against -Os measured in the README's web section.
set(VELMO_WEB_OPTIMISE -O2 CACHE STRING "the optimisation of the web build")
set(CMAKE_CXX_FLAGS_RELEASE "${VELMO_WEB_OPTIMISE} -DNDEBUG")

# Build-time programs run under node, on the real file system.
# (Synchronous compilation: this emscripten fetches the .wasm asynchronously whenever
# fetch exists, which node 18+ has, and its fetch takes no file paths.)
target_link_options(velmo_generatemaps PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0)

find_path(STB_INCLUDE_DIR stb_truetype.h PATHS /usr/include PATH_SUFFIXES stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(text_fonts /usr/share/fonts/pc/Px_IBM_VGA9.ttf /usr/share/fonts/pc/Px_IBM_EGA8.ttf)
foreach(font ${text_fonts})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: the page's text font comes from Debian's fonts-pc")
  endif()
endforeach()

add_executable(velmo_web
  src/host/web/main.cpp src/host/web/browser_host.cpp src/host/web/dom_keys.cpp
  src/host/host_options.cpp src/host/key_script.cpp src/host/quoting.cpp
  src/host/batch_options.cpp
  src/host/window/text_font.cpp src/host/window/view.cpp
  src/host/terminal/colours.cpp src/host/terminal/cp437.cpp src/host/terminal/dos_key.cpp)
target_include_directories(velmo_web PRIVATE ${PROJECT_SOURCE_DIR}/src ${STB_INCLUDE_DIR})
target_link_libraries(velmo_web PRIVATE velmo_program velmo_pc)
set_target_properties(velmo_web PROPERTIES OUTPUT_NAME velmo SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${VELMO_PAGE_DIR})
# size_t is 32 bits wide in WebAssembly: counters of 64 bits that index vectors are narrowed.
foreach(library velmo_pc velmo_program velmo_web)
  target_compile_options(${library} PRIVATE -Wno-shorten-64-to-32)
endforeach()
# The fonts go into the module at the paths the window display reads them from, so that
# the text is drawn from the same glyphs.
set(font_embeds)
foreach(font ${text_fonts})
  list(APPEND font_embeds "SHELL:--embed-file ${font}@${font}")
endforeach()
target_link_options(velmo_web PRIVATE
  -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=Velmo -sEXIT_RUNTIME=1
  -sASYNCIFY=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sEXPORTED_RUNTIME_METHODS=FS ${font_embeds})
set_property(TARGET velmo_web APPEND PROPERTY LINK_DEPENDS ${text_fonts})

# The page: web/index.html with the page's scripts and the list of samples written in, the
# service worker with the list of every file it keeps for offline use, and the files that
# go as they are.
set(page_scripts web/screen.js web/picture_store.js web/keys.js web/page.js)
# The project's icon, as the desktop has it.
set(page_static_files web/manifest.webmanifest web/credits.html desktop/icons/hicolor/scalable/apps/velmo.svg
  desktop/icons/hicolor/256x256/apps/velmo.png)
file(GLOB sample_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/samples/*.GIF)
set(sample_names)
foreach(sample ${sample_files})
  get_filename_component(name ${sample} NAME)
  list(APPEND sample_names ${name})
endforeach()
set(page_files index.html velmo.js velmo.wasm)
foreach(file ${page_static_files})
  get_filename_component(name ${file} NAME)
  list(APPEND page_files ${name})
endforeach()
list(TRANSFORM sample_names PREPEND samples/ OUTPUT_VARIABLE sample_paths)
list(APPEND page_files ${sample_paths})
add_custom_command(OUTPUT ${VELMO_PAGE_DIR}/index.html ${VELMO_PAGE_DIR}/service-worker.js
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} "-DSCRIPTS=${page_scripts}" "-DSAMPLES=${sample_names}"
    "-DFILES=${page_files}" -DOUTPUT_DIR=${VELMO_PAGE_DIR} -P ${PROJECT_SOURCE_DIR}/web/assemble_page.cmake
  COMMAND ${CMAKE_COMMAND} -E copy ${page_static_files} ${VELMO_PAGE_DIR}/
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMO_PAGE_DIR}/samples
  COMMAND ${CMAKE_COMMAND} -E copy ${sample_files} ${VELMO_PAGE_DIR}/samples/
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  DEPENDS web/index.html web/service-worker.js ${page_scripts} ${page_static_files} web/assemble_page.cmake ${sample_files}
  VERBATIM)
add_custom_target(velmo_page ALL DEPENDS ${VELMO_PAGE_DIR}/index.html)
