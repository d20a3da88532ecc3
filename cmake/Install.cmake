# Install rules and the Debian package. The game finds its data in ../share/mirello beside its
# bin/ folder (Resources::kInstalledDataDir), so the prefix can be moved as a whole.
set(MIRELLO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/mirello)
if(NOT CMAKE_INSTALL_DATADIR STREQUAL "share")
  message(WARNING "the game looks for its data in <prefix>/share/mirello; CMAKE_INSTALL_DATADIR is ${CMAKE_INSTALL_DATADIR}")
endif()
# The desktop id: the game's package id, its domain in lower case as AppStream asks.
set(MIRELLO_APP_ID com.halvenworks.zolvar)

install(TARGETS mirello RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# What the game loads at run time: the built pictures, atlas, sounds and icons, then the tables and
# service settings kept as sources.
install(DIRECTORY ${MIRELLO_BUILD_ASSETS}/Levels ${MIRELLO_BUILD_ASSETS}/atlas ${MIRELLO_BUILD_ASSETS}/Sounds
                  ${MIRELLO_BUILD_ASSETS}/icons
        DESTINATION ${MIRELLO_DATA_DIR})
install(DIRECTORY ${MIRELLO_SOURCE_ASSETS}/Localisation ${MIRELLO_SOURCE_ASSETS}/services
        DESTINATION ${MIRELLO_DATA_DIR})

if(TARGET promo-server)
  install(PROGRAMS $<TARGET_FILE:promo-server> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME mirello-promo-server)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/tools/promo-server/example DESTINATION ${MIRELLO_DATA_DIR}/promo-server)
endif()

install(FILES ${CMAKE_SOURCE_DIR}/dist/${MIRELLO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${MIRELLO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${MIRELLO_ICON_SIZES})
  install(FILES ${MIRELLO_BUILD_ASSETS}/icons/mirello-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${MIRELLO_APP_ID}.png)
endforeach()
install(FILES ${MIRELLO_BUILD_ASSETS}/icons/mirello.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${MIRELLO_APP_ID}.svg)

# cpack -G DEB in the build folder: the runtime libraries come from dpkg-shlibdeps, the fonts the
# game looks up through fontconfig are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirello)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Mirello developers <mirello@halvenworks.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tank battle on a walled field: defend the base, clear 175 levels")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-wqy-microhei")
include(CPack)
