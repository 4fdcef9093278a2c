# The browser build: the same game over the web back ends. Configure it with
#   emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release
# (scripts/web does). It makes build-web/index.html with its .js, .wasm and .data beside it.
# Files named *_sdl.cpp and *_desktop.cpp are the desktop's back ends and stay out; tests,
# benchmarks, fuzzing and the name server are desktop programs and are not built here.

# The browser build goes through ccache too. ccache tells compilers apart by their file, and em++
# is a script that runs clang, so emscripten's version and that clang's file stand in for it.
find_program(HH_CCACHE ccache)
if(HH_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -v ERROR_VARIABLE HH_EMCC_ID OUTPUT_QUIET)
  string(REGEX MATCH "InstalledDir: ([^\n]*)" HH_EMCC_DIR "${HH_EMCC_ID}")
  get_filename_component(HH_EMCC_CLANG "${CMAKE_MATCH_1}/clang" REALPATH)
  if(EXISTS "${HH_EMCC_CLANG}")
    file(TIMESTAMP "${HH_EMCC_CLANG}" HH_EMCC_CLANG_TIME "%s")
    file(SIZE "${HH_EMCC_CLANG}" HH_EMCC_CLANG_SIZE)
    string(MD5 HH_EMCC_ID "${HH_EMCC_ID} ${HH_EMCC_CLANG_TIME} ${HH_EMCC_CLANG_SIZE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_COMPILERCHECK=string:${HH_EMCC_ID}
      ${CMAKE_SOURCE_DIR}/scripts/ccache_launch)
  endif()
endif()

# Header-only libraries from Debian, reached through links: /usr/include itself must never be
# on the include path, its C library headers would shadow emscripten's.
set(HH_WEB_INCLUDE ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${HH_WEB_INCLUDE})
foreach(dir nlohmann CLI stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
  endif()
  if(NOT EXISTS ${HH_WEB_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${HH_WEB_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()

file(GLOB_RECURSE HH_WEB_SOURCES CONFIGURE_DEPENDS
  engine/*.cpp core/*.cpp persistence/*.cpp court/*.cpp hud/*.cpp shooting/*.cpp challenge/*.cpp
  lobby/*.cpp host/*.cpp content/*.cpp platform/*.cpp audit/*.cpp app/*.cpp)
list(FILTER HH_WEB_SOURCES EXCLUDE REGEX ".*_(sdl|desktop)\\.cpp$")
list(FILTER HH_WEB_SOURCES EXCLUDE REGEX ".*/app/main\\.cpp$")

# Everything but the page's entry, shared by the game and the build's icon maker.
set(HH_WEB_ENTRY ${CMAKE_SOURCE_DIR}/app/main_web.cpp)
list(REMOVE_ITEM HH_WEB_SOURCES ${HH_WEB_ENTRY})
add_library(hh_web OBJECT ${HH_WEB_SOURCES})
target_include_directories(hh_web PUBLIC ${CMAKE_SOURCE_DIR} ${HH_GENERATED_INCLUDE})
target_include_directories(hh_web SYSTEM PUBLIC ${HH_WEB_INCLUDE})
# The game's guards catch what a component throws, so exceptions must be real ones; the older
# compiler warns that its coroutine support lives in std::experimental, which is what we use,
# and the page's inline JavaScript names its arguments $0, $1...
set(HH_WEB_EXCEPTIONS -fwasm-exceptions)
set(HH_WEB_FLAGS ${HH_WARNINGS} ${HH_WEB_EXCEPTIONS}
  -Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension)
target_compile_options(hh_web PRIVATE ${HH_WEB_FLAGS})
hh_precompile(hh_web)

add_executable(hoophop ${HH_WEB_ENTRY} $<TARGET_OBJECTS:hh_web>)
set_target_properties(hoophop PROPERTIES OUTPUT_NAME index SUFFIX .html)
target_include_directories(hoophop PRIVATE ${CMAKE_SOURCE_DIR})
target_include_directories(hoophop SYSTEM PRIVATE ${HH_WEB_INCLUDE})
target_compile_options(hoophop PRIVATE ${HH_WEB_FLAGS})

# Fonts are cut at build time (web/subset_fonts.py, Debian's fonttools, which the system's own
# python has): a small DejaVu for the first frame, the rest fetched when a text needs it.
find_program(HH_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(HH_WEB_FONTS /usr/share/fonts/truetype/dejavu)
set(HH_WEB_CJK_FONT /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
set(HH_WEB_FONT_OUT ${CMAKE_BINARY_DIR}/fonts/DejaVuSans.ttf ${CMAKE_BINARY_DIR}/fonts/DejaVuSans-Bold.ttf
  ${CMAKE_BINARY_DIR}/fonts/more/DejaVuSans.ttf ${CMAKE_BINARY_DIR}/fonts/more/DejaVuSans-Bold.ttf
  ${CMAKE_BINARY_DIR}/fonts/more/wqy-microhei-subset.ttf)
add_custom_command(OUTPUT ${HH_WEB_FONT_OUT}
  COMMAND ${HH_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/web/subset_fonts.py ${CMAKE_BINARY_DIR}/fonts
    ${HH_WEB_FONTS} ${HH_WEB_CJK_FONT}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/subset_fonts.py ${HH_WEB_FONTS}/DejaVuSans.ttf ${HH_WEB_CJK_FONT}
  COMMENT "Cutting the web fonts")
add_custom_target(hh_web_fonts DEPENDS ${HH_WEB_FONT_OUT})

# The home-screen icons, drawn by the game's own picture makers (run under node at build time).
add_executable(hoophop_app_icon tools/app_icon.cpp $<TARGET_OBJECTS:hh_web>)
target_compile_options(hoophop_app_icon PRIVATE ${HH_WEB_FLAGS})
target_include_directories(hoophop_app_icon PRIVATE ${CMAKE_SOURCE_DIR})
target_link_options(hoophop_app_icon PRIVATE ${HH_WEB_EXCEPTIONS} -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=node -lopenal -sFETCH=1 -lidbfs.js -sMAX_WEBGL_VERSION=2)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icons/192.png ${CMAKE_BINARY_DIR}/icons/512.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
  COMMAND node --no-experimental-fetch $<TARGET_FILE:hoophop_app_icon> ${CMAKE_BINARY_DIR}/icons 192 512
  DEPENDS hoophop_app_icon COMMENT "Drawing the web app's icons")
add_custom_target(hh_web_icons DEPENDS ${CMAKE_BINARY_DIR}/icons/192.png ${CMAKE_BINARY_DIR}/icons/512.png)

# The page's own script goes inside index.html, so it runs at the first paint.
set(HH_WEB_PAGE_JS ${CMAKE_SOURCE_DIR}/web/page.js)
file(READ ${HH_WEB_PAGE_JS} HOOPHOP_PAGE_JS)
configure_file(${CMAKE_SOURCE_DIR}/web/shell.html ${CMAKE_BINARY_DIR}/shell.html @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/shell.html ${HH_WEB_PAGE_JS})

set(HH_WEB_PRE_JS ${CMAKE_SOURCE_DIR}/web/pre.js)
# Box2D in the browser is the npm package box2d-wasm (web/box2d/, installed by scripts/setup);
# its loader holds the game's start until the physics is ready.
set(HH_WEB_BOX2D ${CMAKE_SOURCE_DIR}/web/box2d/node_modules/box2d-wasm/dist/umd)
set(HH_WEB_EXTRA_PRE_JS ${CMAKE_SOURCE_DIR}/web/box2d/box2d_loader.js)
foreach(file Box2D.js Box2D.wasm)
  if(NOT EXISTS ${HH_WEB_BOX2D}/${file})
    message(FATAL_ERROR "${HH_WEB_BOX2D}/${file} is missing: run scripts/setup")
  endif()
endforeach()
set(HH_WEB_LINK
  ${HH_WEB_EXCEPTIONS}
  -sMAX_WEBGL_VERSION=2
  -lopenal
  -sFETCH=1
  -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1
  -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=[FS]
  "SHELL:--shell-file ${CMAKE_BINARY_DIR}/shell.html"
  "SHELL:--pre-js ${HH_WEB_PRE_JS}")
foreach(js ${HH_WEB_EXTRA_PRE_JS})
  list(APPEND HH_WEB_LINK "SHELL:--pre-js ${js}")
endforeach()
target_link_options(hoophop PRIVATE ${HH_WEB_LINK})
set_property(TARGET hoophop APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_BINARY_DIR}/shell.html ${HH_WEB_PRE_JS} ${HH_WEB_EXTRA_PRE_JS})
add_dependencies(hoophop hh_web_fonts hh_web_icons)

# The page loads Box2D from beside index.html; then the build is finished: sizes for the loading
# bar, the offline worker and manifest, precompressed twins (web/finish_build.py).
add_custom_command(TARGET hoophop POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${HH_WEB_BOX2D}/Box2D.js ${HH_WEB_BOX2D}/Box2D.wasm
    ${CMAKE_BINARY_DIR}
  COMMAND ${HH_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/web/finish_build.py ${CMAKE_BINARY_DIR}
    ${CMAKE_SOURCE_DIR}/web)
