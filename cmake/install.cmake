# Installing the game like any desktop game: `cmake --install build --prefix P` puts the
# programs, the menu entry, the icons, the store metadata, the name server's service and the
# documentation under P; `cpack -G DEB` in the build folder makes the Debian package of the same.
include(GNUInstallDirs)

# The reverse-DNS name of the application: the menu entry, the icons and the metadata share it.
set(HOOPHOP_APP_ID org.hoophop.HoopHop)
set(HOOPHOP_WEB_URL "https://hoophop.example" CACHE STRING
  "Where the game's pages are published: the metadata's homepage and its screenshots")
set(HOOPHOP_MAINTAINER "The Hoop Hop developers <hoophop@hoophop.example>" CACHE STRING
  "The package's maintainer")
set(HH_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(HH_STAGE ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS hoophop hoophop_nameserver hoophop_nameload
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS hoophop_http LIBRARY DESTINATION ${HH_HTTP_MODULE_INSTALL_DIR})

# The icons are painted by the game's own picture code at each size, when the game is built.
add_executable(hoophop_icon tools/app_icon.cpp)
target_compile_options(hoophop_icon PRIVATE ${HH_WARNINGS})
target_link_libraries(hoophop_icon PRIVATE hh_game)
set(HH_ICON_SIZES 48 64 128 256 512)
set(HH_ICON_FILES)
foreach(size ${HH_ICON_SIZES})
  list(APPEND HH_ICON_FILES ${HH_STAGE}/icons/${size}.png)
  install(FILES ${HH_STAGE}/icons/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${HOOPHOP_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${HH_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HH_STAGE}/icons
  COMMAND hoophop_icon ${HH_STAGE}/icons ${HH_ICON_SIZES}
  DEPENDS hoophop_icon
  COMMENT "Painting the icons")
add_custom_target(hoophop_icons ALL DEPENDS ${HH_ICON_FILES})

# Store screenshots, taken by the game itself; they are published at HOOPHOP_WEB_URL (the
# metadata links them there), not installed. `cmake --build build --target hoophop_screenshots`
# (scripts/package does) makes them in build/packaging/screenshots.
set(HH_SHOTS
  "lobby|--script ${HH_PACKAGING}/lobby_screenshot.txt|The lobby: your profile, the shop and the ways to play"
  "game|--start game --autoplay --seconds 6|A single game against the clock"
  "battle|--start battle --autoplay --seconds 6|A battle against another player's ball"
  "challenge|--start challenge=4 --autoplay --seconds 6|A challenge level")
set(HH_METAINFO_SCREENSHOTS "")
set(HH_SHOT_FILES)
set(HH_SHOT_COMMANDS)
set(hh_type "default")
foreach(shot ${HH_SHOTS})
  string(REPLACE "|" ";" shot "${shot}")
  list(GET shot 0 name)
  list(GET shot 1 args)
  list(GET shot 2 caption)
  separate_arguments(args UNIX_COMMAND "${args}")
  string(APPEND HH_METAINFO_SCREENSHOTS
    "    <screenshot type=\"${hh_type}\">\n"
    "      <caption>${caption}</caption>\n"
    "      <image>${HOOPHOP_WEB_URL}/screenshots/${name}.png</image>\n"
    "    </screenshot>\n")
  set(hh_type "extra")
  list(APPEND HH_SHOT_FILES ${HH_STAGE}/screenshots/${name}.png)
  list(APPEND HH_SHOT_COMMANDS COMMAND $<TARGET_FILE:hoophop> --headless --size 1080x1920
    --seed 7 --ads off --network on --data-dir ${HH_STAGE}/screenshot-data/${name} ${args}
    --screenshot ${HH_STAGE}/screenshots/${name}.png)
endforeach()
add_custom_command(OUTPUT ${HH_SHOT_FILES}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${HH_STAGE}/screenshots ${HH_STAGE}/screenshot-data
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HH_STAGE}/screenshots
  ${HH_SHOT_COMMANDS}
  DEPENDS hoophop ${HH_PACKAGING}/lobby_screenshot.txt
  COMMENT "Taking the store screenshots")
add_custom_target(hoophop_screenshots DEPENDS ${HH_SHOT_FILES})

configure_file(${HH_PACKAGING}/hoophop.desktop.in ${HH_STAGE}/${HOOPHOP_APP_ID}.desktop @ONLY)
configure_file(${HH_PACKAGING}/hoophop.metainfo.xml.in
  ${HH_STAGE}/${HOOPHOP_APP_ID}.metainfo.xml @ONLY)
install(FILES ${HH_STAGE}/${HOOPHOP_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${HH_STAGE}/${HOOPHOP_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/hoophop)

# The service names the installed server and its settings file by their full paths, which are
# known only when installing (`--prefix` may change them, and the package installs into /usr
# with the settings in /etc), so the unit is written then.
install(CODE "set(HH_PACKAGING \"${HH_PACKAGING}\")\nset(HH_STAGE \"${HH_STAGE}\")")
install(CODE [[
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(HH_SYSCONFDIR /etc)
  else()
    set(HH_SYSCONFDIR "${CMAKE_INSTALL_PREFIX}/etc")
  endif()
  set(HH_BINDIR "${CMAKE_INSTALL_PREFIX}/bin")
  set(HH_DOCDIR "${CMAKE_INSTALL_PREFIX}/share/doc/hoophop")
  configure_file(${HH_PACKAGING}/hoophop-nameserver.service.in
    ${HH_STAGE}/hoophop-nameserver.service @ONLY)
  file(INSTALL ${HH_STAGE}/hoophop-nameserver.service
    DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/systemd/system")
  file(INSTALL ${HH_PACKAGING}/hoophop-nameserver.default
    DESTINATION "${HH_SYSCONFDIR}/default" RENAME hoophop-nameserver)
]])

# The Debian package: Depends come from the libraries the programs link (dpkg-shlibdeps), and
# the fonts the game finds at their system paths.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hoophop)
set(CPACK_PACKAGE_VENDOR "The Hoop Hop developers")
set(CPACK_PACKAGE_CONTACT ${HOOPHOP_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual portrait basketball game")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Hoop Hop is a casual basketball game for one finger: each tap makes the ball
hop toward the hoop. Score before the clock runs out, chain perfect baskets to
set the ball on fire, win battles against an opponent's ball, pass twenty
challenge levels and unlock balls in the shop.

The package also holds the opponent-name server that battles ask for a
display name, with a sandboxed systemd service for it (not enabled).")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${HOOPHOP_WEB_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-wqy-microhei")
# SDL loads OpenGL when the window opens, so no linked library names it; without it the window
# draws in software, several times slower.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1, libgl1-mesa-dri")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# Installed as the package will lie on disk, so the install step above sees /usr and /etc.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${HH_PACKAGING}/debian/conffiles
  ${HH_PACKAGING}/debian/prerm ${HH_PACKAGING}/debian/postinst ${HH_PACKAGING}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)

if(HOOPHOP_TESTS)
  add_test(NAME install.prefix_and_package COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install.sh
    ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${HOOPHOP_APP_ID})
endif()
