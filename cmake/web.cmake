# The browser build: the same game over the web back ends. Configure it with
#   emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release
# (scripts/web does). It makes build-web/index.html with its .js, .wasm and .data beside it.
# Files named *_sdl.cpp and *_desktop.cpp are the desktop's back ends and stay out; tests,
# benchmarks, fuzzing and the name server are desktop programs and are not built here.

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

add_executable(hoophop ${HH_WEB_SOURCES})
set_target_properties(hoophop PROPERTIES OUTPUT_NAME index SUFFIX .html)
target_include_directories(hoophop PRIVATE ${CMAKE_SOURCE_DIR} ${HH_GENERATED_INCLUDE})
target_include_directories(hoophop SYSTEM PRIVATE ${HH_WEB_INCLUDE})
# The game's guards catch what a component throws, so exceptions must be real ones; the older
# compiler warns that its coroutine support lives in std::experimental, which is what we use,
# and the page's inline JavaScript names its arguments $0, $1...
set(HH_WEB_EXCEPTIONS -fwasm-exceptions)
target_compile_options(hoophop PRIVATE ${HH_WARNINGS} ${HH_WEB_EXCEPTIONS}
  -Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension)

set(HH_WEB_FONTS /usr/share/fonts/truetype/dejavu)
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
  "SHELL:--preload-file ${HH_WEB_FONTS}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${HH_WEB_FONTS}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf"
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
  "SHELL:--pre-js ${HH_WEB_PRE_JS}")
foreach(js ${HH_WEB_EXTRA_PRE_JS})
  list(APPEND HH_WEB_LINK "SHELL:--pre-js ${js}")
endforeach()
target_link_options(hoophop PRIVATE ${HH_WEB_LINK})
set_property(TARGET hoophop APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/shell.html ${HH_WEB_PRE_JS} ${HH_WEB_EXTRA_PRE_JS})

# The page loads Box2D from beside index.html.
add_custom_command(TARGET hoophop POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${HH_WEB_BOX2D}/Box2D.js ${HH_WEB_BOX2D}/Box2D.wasm
    ${CMAKE_BINARY_DIR})
