# `cmake --build build --target package` makes a .deb holding the till program and the
# chain's server, with a desktop entry, an icon and a systemd unit for the server.
include(GNUInstallDirs)

install(TARGETS retail-pos RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The till program's start-up library and the part it loads after the login is on screen.
install(TARGETS retail_start retail_program LIBRARY DESTINATION ${RETAIL_PRIVATE_LIBDIR})
if(TARGET retail-server)
    install(TARGETS retail-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/retail-pos.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/retail-pos.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/retail-server.service DESTINATION lib/systemd/system)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/retail-server.conf DESTINATION /etc/retail-server)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/keys.example DESTINATION /etc/retail-server RENAME keys
        PERMISSIONS OWNER_READ OWNER_WRITE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME retail)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "retail team <retail@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Retail management for clothing shops: till, back office and chain server")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins and data that the linker does not see: the database drivers, Chinese fonts and Qt's
# own Chinese texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_SOURCE_DIR}/packaging/conffiles")
include(CPack)
