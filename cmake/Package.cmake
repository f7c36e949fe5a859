# Installation rules and the Debian package (scripts/package.sh: `cpack -G DEB` on the package
# preset). The programs go to bin; the desktop entry, the icon in the hicolor theme, the AppStream
# metainfo, the manual pages and the bash completion to where a Debian desktop looks for them.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS vornella vornella-cli vornella-board RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The deck display's sound module and vornella-cli's tools module, found by the programs at
# bin/../lib/vornella/modules: a folder of their own, which ldconfig is not asked to look into.
install(TARGETS vornella_deckbeeps vornella_cli_tools LIBRARY DESTINATION lib/vornella/modules)

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${packaging}/vornella.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/org.vornella.Vornella.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging}/completion/vornella-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${PROJECT_SOURCE_DIR}/resources/graphics/zor-icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME vornella.svg)
install(FILES ${packaging}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${packaging}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME vornella)

# What is made from sources at build time: the icon at the usual sizes, and the compressed manual
# pages and changelog a Debian package carries.
find_program(RSVG_CONVERT rsvg-convert)
find_program(GZIP gzip)
set(made ${CMAKE_CURRENT_BINARY_DIR}/packaging)
set(made_files)
if(RSVG_CONVERT)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${made}/icons/${size}/vornella.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${made}/icons/${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${PROJECT_SOURCE_DIR}/resources/graphics/zor-icon.svg -o ${png}
      DEPENDS ${PROJECT_SOURCE_DIR}/resources/graphics/zor-icon.svg VERBATIM)
    list(APPEND made_files ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()
if(GZIP)
  foreach(page vornella vornella-cli vornella-board)
    set(gz ${made}/man/${page}.1.gz)
    add_custom_command(OUTPUT ${gz}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${made}/man
      COMMAND sh -c "${GZIP} -9n < '${packaging}/man/${page}.1' > '${gz}'"
      DEPENDS ${packaging}/man/${page}.1 VERBATIM)
    list(APPEND made_files ${gz})
    install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  set(changelog ${made}/changelog.gz)
  add_custom_command(OUTPUT ${changelog}
    COMMAND sh -c "${GZIP} -9n < '${packaging}/changelog' > '${changelog}'"
    DEPENDS ${packaging}/changelog VERBATIM)
  list(APPEND made_files ${changelog})
  install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
add_custom_target(packaging_files ALL DEPENDS ${made_files})

set(CPACK_PACKAGE_NAME vornella)
set(CPACK_PACKAGE_VENDOR "The VORNELLA developers")
set(CPACK_PACKAGE_CONTACT "The VORNELLA developers <developers@vornella.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "swim sets, workouts and the pace-clock scoreboard for coaches")
set(CPACK_PACKAGE_DESCRIPTION
    "VORNELLA keeps a coach's library of swim sets and workouts in xBase (DBF)
tables and runs them lane by lane on a pace-clock scoreboard over a serial
port. It puts messages and the time of day on the board, and exchanges,
backs up and restores its data as ZIP archives.
.
The package holds the desktop program vornella, the terminal program
vornella-cli for maintenance, and vornella-board, a virtual scoreboard of
what arrives on a serial device.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vornella.example/")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
