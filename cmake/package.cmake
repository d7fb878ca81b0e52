# The Debian package: `cmake --build build --target package` makes quorvel_<version>_<arch>.deb
# with the four programs under <prefix>/bin and the factory content under
# <prefix>/share/quorvel, where the installed programs look for it (common/program_place.h).
# Users' work folders, settings and databases live in their own data folders, never here, so
# removing or upgrading the package leaves them alone.

install(TARGETS quorvel_ex_r7 folioscope quorvel-cli quorvel-send
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The factory content as the build lays it beside the programs: the files of factory/ and what
# is built from them (the databases from their SQL, the styles' thumbnails).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/factory/ DESTINATION ${QUORVEL_INSTALL_FACTORY_DIR}
  PATTERN ".keep" EXCLUDE
  PATTERN "*.sql" EXCLUDE)
install(FILES ${QUORVEL_OUTPUT_DIR}/database/quorvelR7.db3
              ${QUORVEL_OUTPUT_DIR}/database/addressR7.db3
              ${QUORVEL_OUTPUT_DIR}/database/quorvelR7EX.db3
  DESTINATION ${QUORVEL_INSTALL_FACTORY_DIR}/database)
install(FILES ${QUORVEL_OUTPUT_DIR}/ex_data/quorvelR7EX.db3
  DESTINATION ${QUORVEL_INSTALL_FACTORY_DIR}/ex_data)
install(DIRECTORY ${QUORVEL_OUTPUT_DIR}/style/ DESTINATION ${QUORVEL_INSTALL_FACTORY_DIR}/style
  FILES_MATCHING PATTERN "*.jpg1" PATTERN "*.jpg2")

add_subdirectory(${PROJECT_SOURCE_DIR}/desktop ${PROJECT_BINARY_DIR}/desktop)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Quorvel")
set(CPACK_PACKAGE_CONTACT "Quorvel maintainers <quorvel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Estimating suite for piping and duct work (見積作成 Quorvel, 見積書印刷 folioscope)")
set(CPACK_PACKAGE_DESCRIPTION
  "Estimators build estimates with unit prices from a master and quantities from take-off \
tools, keep them in shared SQLite databases and print them on paper and PDF. The package \
holds the estimate program, the print program, quorvel-cli and quorvel-send, the factory \
styles, sample estimate and databases, menu entries and the estimate and style file types.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The dependencies are those of the libraries the programs are linked with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The menus and file managers learn of the entries and file types through the triggers of
# desktop-file-utils and shared-mime-info; the Japanese fonts are the ones the windows and the
# printouts are laid out for.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "shared-mime-info, desktop-file-utils, fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")
include(CPack)
