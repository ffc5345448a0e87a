# The browser build (the web preset): the engine, the stand-ins and the game compiled by emscripten.
# Its libc++ and sysroot stand alone, so the header-only libraries the native build finds as
# packages are reached through a folder of links to their headers alone (never the machine's whole
# include folder, whose C library headers would shadow emscripten's).
set(web_headers ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir nlohmann stb CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "The web build needs /usr/include/${dir} (scripts/deps.sh installs it)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
endforeach()
add_library(posewall_web_headers INTERFACE)
target_include_directories(posewall_web_headers SYSTEM INTERFACE ${web_headers})
add_library(nlohmann_json::nlohmann_json ALIAS posewall_web_headers)
# The game's readers report bad input by exceptions, which emscripten drops unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The routine header takes the pre-standard coroutine names here, on purpose.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Nothing in the game runs off the main thread in the page.
add_library(posewall_web_no_threads INTERFACE)
add_library(Threads::Threads ALIAS posewall_web_no_threads)

# The data is packed under /assets in the page's file system.
posewall_layer(posewall_engine DIRS engine EXCLUDE engine/platform DEPS nlohmann_json::nlohmann_json)
# The SQLite store has a browser counterpart; the file stays out of this build.
set_source_files_properties(${CMAKE_SOURCE_DIR}/engine/prefs/SqlitePrefs.cpp PROPERTIES HEADER_FILE_ONLY ON)
# Neither libcurl, the local service server (cpp-httplib, sockets and threads) nor the analytics
# sender's SQLite queue is in the page: the browser's fetch and local storage stand in.
set_source_files_properties(${CMAKE_SOURCE_DIR}/engine/net/CurlTransport.cpp
  ${CMAKE_SOURCE_DIR}/sdk/server/ServiceServer.cpp ${CMAKE_SOURCE_DIR}/sdk/analytics/SqliteEventQueue.cpp
  PROPERTIES HEADER_FILE_ONLY ON)
target_compile_definitions(posewall_engine PUBLIC POSEWALL_VERSION="${PROJECT_VERSION}"
  POSEWALL_DEFAULT_ASSETS="/assets")
posewall_layer(posewall_sdk DIRS sdk DEPS posewall_engine)
posewall_layer(posewall_game
  DIRS foundation model game shop ui ads analytics services layout
  DEPS posewall_sdk posewall_engine)

# The program's options and the autoplay bot, as natively; the desktop's window loader and main stay out.
file(GLOB_RECURSE app_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp)
list(FILTER app_srcs EXCLUDE REGEX "/app/(main|WindowModuleLoader)\\.cpp$|/app/web/")
add_library(posewall_app STATIC ${app_srcs})
target_link_libraries(posewall_app PUBLIC posewall_game posewall_web_headers)
target_compile_definitions(posewall_app PUBLIC POSEWALL_DEFAULT_FONT="/assets/fonts/DejaVuSans-Bold.ttf")

# The page's backends: canvas events, local storage, Web Audio (through the window's mixer), and the
# desktop's GL renderer drawing into WebGL 2 with its text rasterised by stb_truetype.
file(GLOB_RECURSE web_platform_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/platform/web/*.cpp
  ${CMAKE_SOURCE_DIR}/engine/platform/audio/*.cpp ${CMAKE_SOURCE_DIR}/engine/platform/gl/*.cpp
  ${CMAKE_SOURCE_DIR}/engine/platform/image/*.cpp ${CMAKE_SOURCE_DIR}/engine/platform/text/*.cpp)
list(APPEND web_platform_srcs ${CMAKE_SOURCE_DIR}/engine/platform/sdl/GlRenderer.cpp
  ${CMAKE_SOURCE_DIR}/engine/platform/sdl/TextAtlas.cpp)
add_library(posewall_web_platform STATIC ${web_platform_srcs})
target_link_libraries(posewall_web_platform PUBLIC posewall_engine posewall_web_headers)

# posewall.js, posewall.wasm and posewall.data (the assets under /assets and the font), for the
# page under web/ to load: emscripten's own page output is not used.
set(POSEWALL_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
add_executable(posewall ${CMAKE_SOURCE_DIR}/app/web/main.cpp ${CMAKE_SOURCE_DIR}/app/web/Probe.cpp)
target_link_libraries(posewall PRIVATE posewall_app posewall_web_platform)
set_target_properties(posewall PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
target_link_options(posewall PRIVATE
  "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s ENVIRONMENT=web" "SHELL:-s EXIT_RUNTIME=0"
  "SHELL:-s INITIAL_MEMORY=67108864" "SHELL:-s MAX_WEBGL_VERSION=2" "SHELL:-s MIN_WEBGL_VERSION=2"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${POSEWALL_WEB_FONT}@/assets/fonts/DejaVuSans-Bold.ttf")
set_property(TARGET posewall APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/assets)
# The page and its script beside the program's files.
set(page_files)
foreach(f index.html page.js)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/page/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${f} ${CMAKE_BINARY_DIR}/page/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${f})
  list(APPEND page_files ${CMAKE_BINARY_DIR}/page/${f})
endforeach()
add_custom_target(posewall_page ALL DEPENDS ${page_files})
