# Installing and packaging. The program looks for its image library and its simulator beside
# its own file, so the three live together in lib/uhmnav, with the two commands linked into
# bin. `cpack -G DEB` (in a Release build) makes uhmnav_<version>_<arch>.deb of the same tree.
include(GNUInstallDirs)

set(UHM_PROGRAM_DIR lib/uhmnav)
install(TARGETS uhmnav uhmsim RUNTIME DESTINATION ${UHM_PROGRAM_DIR})
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/gaugepix ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/gaugepix@2x
        DESTINATION ${UHM_PROGRAM_DIR})
foreach(command uhmnav uhmsim)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(CREATE_LINK ../${UHM_PROGRAM_DIR}/${command} \"\${bin}/${command}\" SYMBOLIC)")
endforeach()

# The menu entry, its icon (the program's own, from the image library), the manual pages and
# the service for the headless gateway (installed, not enabled).
install(FILES packaging/uhmnav.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/images/pictures/UHMICON.png
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/48x48/apps RENAME uhmnav.png)
install(FILES ${PROJECT_BINARY_DIR}/images/pictures@2x/UHMICON.png
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/48x48@2/apps RENAME uhmnav.png)
foreach(page uhmnav uhmsim)
  set(compressed ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/${page}.1 > ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${page}.1)
  list(APPEND manual_pages ${compressed})
endforeach()
add_custom_target(manual-pages ALL DEPENDS ${manual_pages})
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/uhmnav.service DESTINATION lib/systemd/system)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/uhmnav)
# The guide and the other documents beside it, their pictures too, so the README's links hold.
install(DIRECTORY docs DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/uhmnav)
# What the package is made of and under which licences, in Debian's machine-readable format.
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/uhmnav)

set(CPACK_PACKAGE_NAME uhmnav)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "uHMNav maintainers <uhmnav@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Display and service terminal for subsea heading and attitude sensors")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Reads a heading and attitude sensor on a serial port, shows it on an instrument panel,\n re-sends the heading as telegrams on a serial port and the network, logs, raises alarms\n and calibrates the compass. Includes the device simulator uhmsim and a systemd unit\n for running headless as a gateway.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
