# A normal installation: the two programs, the menu entry, the icon in every usual size, the
# AppStream description, the manual page of the command-line tool and the licence. The programs
# carry everything else they need inside them, so the same tree runs installed, portable and from
# the build folder.
include(GNUInstallDirs)

set(PEDALO_APP_ID de.larkwell_software.pedalo)
install(TARGETS pedalo pedalo-cli
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    BUNDLE DESTINATION .)
if(UNIX AND NOT APPLE)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/${PEDALO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/${PEDALO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/pedalo.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    foreach(size 16 24 32 48 64 128 256)
        install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/hicolor/${size}x${size}/pedalo.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    install(FILES ${CMAKE_SOURCE_DIR}/resources/man/pedalo-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/completion/pedalo-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pedalo)

# Windows and macOS carry Qt with them: windeployqt or macdeployqt copy it beside the program at
# install time (and so into the installer or the disk image).
if(WIN32 OR APPLE)
    qt_generate_deploy_app_script(TARGET pedalo FILENAME_VARIABLE pedalo_deploy_script NO_UNSUPPORTED_PLATFORM_ERROR)
    install(SCRIPT ${pedalo_deploy_script})
endif()

# Debian package: pedalo_<version>_<arch>.deb, dependencies read from the libraries the programs link.
set(CPACK_PACKAGE_NAME pedalo)
set(CPACK_PACKAGE_VENDOR "${PEDALO_MAKER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Fahrradturniere der Schule auswerten")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PEDALO_WEB_ADDRESS}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PEDALO_MAKER} <pedalo@larkwell-software.de>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not found through the linked libraries: the fonts that stand in for Arial, and Qt's German texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-translations-l10n")
set(CPACK_PACKAGE_DESCRIPTION "Mit Pedalo richtet eine Lehrkraft das Fahrradturnier ihrer Schule aus: Teilnehmer
eingeben oder aus der Schulverwaltung übernehmen, Fehlerpunkte und Fahrzeiten an den Stationen
eintragen, Start- und Ergebnislisten und Urkunden drucken.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Pedalo)
set(CPACK_PACKAGE_EXECUTABLES pedalo Pedalo)
if(WIN32)
    # NSIS installer with start-menu entry and uninstaller.
    set(CPACK_GENERATOR NSIS)
    set(CPACK_NSIS_DISPLAY_NAME Pedalo)
    set(CPACK_NSIS_PACKAGE_NAME Pedalo)
    set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/resources/pedalo.ico)
    set(CPACK_NSIS_MUI_UNIICON ${CMAKE_SOURCE_DIR}/resources/pedalo.ico)
    set(CPACK_NSIS_INSTALLED_ICON_NAME bin/pedalo.exe)
    set(CPACK_NSIS_URL_INFO_ABOUT "${PEDALO_WEB_ADDRESS}")
    set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
elseif(APPLE)
    # A disk image holding Pedalo.app.
    set(CPACK_GENERATOR DragNDrop)
    set_target_properties(pedalo PROPERTIES
        MACOSX_BUNDLE_BUNDLE_NAME Pedalo
        MACOSX_BUNDLE_GUI_IDENTIFIER ${PEDALO_APP_ID}
        MACOSX_BUNDLE_BUNDLE_VERSION ${PROJECT_VERSION}
        MACOSX_BUNDLE_SHORT_VERSION_STRING ${PROJECT_VERSION}
        MACOSX_BUNDLE_COPYRIGHT "${PEDALO_COPYRIGHT}")
else()
    set(CPACK_GENERATOR DEB)
endif()
include(CPack)
