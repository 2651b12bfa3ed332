# cmake --install and the Debian package (tools/package.sh).
include(GNUInstallDirs)

# Change with the project's version: the date of its release.
set(VORLIX_RELEASE_DATE 2026-12-24)
set(VORLIX_APP_ID "org.example.vorlix" CACHE STRING "AppStream id (reverse domain of the project's home)")
set(VORLIX_HOMEPAGE "https://vorlix.example.org" CACHE STRING "The project's home page, without a trailing /")
set(VORLIX_MAINTAINER "Vorlix maintainers <maintainers@users.noreply.c-seed-8e185c0f.example>"
    CACHE STRING "The Debian package's maintainer")
option(VORLIX_DEBIAN "Lay the install out as a Debian package wants it" OFF)

set(pkg_dir ${CMAKE_CURRENT_BINARY_DIR}/packaging)
configure_file(packaging/vorlix.6.in ${pkg_dir}/vorlix.6 @ONLY)
set(metainfo ${pkg_dir}/${VORLIX_APP_ID}.metainfo.xml)
configure_file(packaging/vorlix.metainfo.xml.in ${metainfo} @ONLY)

# Folders the install makes are 0755 whatever the umask (Debian wants them so).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS vorlix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/vorlix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS VORLIX_ICON_SIZES)
  install(FILES ${VORLIX_ICON_DIR}/hicolor/${size}x${size}/apps/vorlix.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES README.md LICENSE OFL-1.1.txt DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What the README links to, so that its links hold where it is installed.
install(FILES docs/screenshot.png docs/intended-behaviour.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

if(NOT VORLIX_DEBIAN)
  install(FILES ${pkg_dir}/vorlix.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  # Debian compresses manual pages and changelogs (gzip -9n: no name, no time,
  # so the package is reproducible) and wants its own copyright file.
  execute_process(COMMAND date -u -R -d ${VORLIX_RELEASE_DATE} OUTPUT_VARIABLE VORLIX_CHANGELOG_DATE
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  configure_file(packaging/changelog.in ${pkg_dir}/changelog @ONLY)
  # The machine-readable copyright file carries both licence texts, indented.
  function(dep5_text file from out)
    file(READ ${file} text)
    string(FIND "${text}" "${from}" start)
    string(SUBSTRING "${text}" ${start} -1 text)
    string(STRIP "${text}" text)
    string(REGEX REPLACE "[ \t]*\n" "\n" text "${text}")
    string(REPLACE "\n\n" "\n.\n" text "${text}")
    string(REPLACE "\n" "\n " text " ${text}")
    set(${out} "${text}" PARENT_SCOPE)
  endfunction()
  dep5_text(LICENSE "Permission" VORLIX_EXPAT_TEXT)
  dep5_text(OFL-1.1.txt "Terminus Font is licensed" VORLIX_OFL_TEXT)
  configure_file(packaging/copyright.in ${pkg_dir}/copyright @ONLY)
  foreach(name vorlix.6 changelog)
    add_custom_command(
      OUTPUT ${pkg_dir}/${name}.gz
      COMMAND gzip -9nc ${pkg_dir}/${name} > ${pkg_dir}/${name}.gz
      DEPENDS ${pkg_dir}/${name})
  endforeach()
  add_custom_target(vorlix_debian_docs ALL DEPENDS ${pkg_dir}/vorlix.6.gz ${pkg_dir}/changelog.gz)
  install(FILES ${pkg_dir}/vorlix.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${pkg_dir}/changelog.gz ${pkg_dir}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vorlix developers")
set(CPACK_PACKAGE_CONTACT "${VORLIX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cyclic cellular automaton on a 16-colour screen")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VORLIX_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vorlix runs a cyclic cellular automaton the way a DOS graphics program of
1989 did. It fills a square grid from a fixed-seed generator and advances it
cycle by cycle, until the random start organises itself into spirals; then
the colours of the final picture cycle until a key is pressed.

It runs in a window or headless, writes the final screen as a PNG, records
sessions that replay exactly, and writes runs as animated GIFs.")
include(CPack)
