# Installation rules and the two Debian packages (CPack, component install):
#
#   ovidor             client "client": /usr/bin/ovidor, desktop entry, icon,
#                      manual page, example settings
#   ovidor-statserver  component "server": /usr/bin/ovidor-statserver, demo
#                      data, systemd unit, manual page, maintainer scripts
#
# tools/package.sh builds both packages; tools/test-packages.sh checks and
# installs them. The packages' library dependencies come from dpkg-shlibdeps;
# only the programs the maintainer scripts run are listed by hand.
include(GNUInstallDirs)

set(OVIDOR_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(OVIDOR_PACKAGE_MAINTAINER "Ovidor developers <ovidor@zelvo.example>" CACHE STRING
    "Maintainer of the Debian packages (name <address>)")
set(OVIDOR_DEBIAN_RELEASE 1 CACHE STRING "Debian revision of the packages")
set(OVIDOR_DEBIAN_VERSION ${PROJECT_VERSION}-${OVIDOR_DEBIAN_RELEASE})
set(OVIDOR_SERVER_NAME ovidor-statserver)
set(OVIDOR_LINUX_DESKTOP FALSE)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(OVIDOR_LINUX_DESKTOP TRUE)
endif()

# Client.
install(TARGETS ovidor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT client)
if(TARGET ovidor_netprint)
  install(TARGETS ovidor_netprint LIBRARY DESTINATION ${OVIDOR_NETPRINT_LIBDIR} COMPONENT client)
endif()
install(FILES ovidor.ini.example DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/ovidor/examples COMPONENT client)

# Stand-in server: installed as ovidor-statserver (a name of its own in
# /usr/bin); stripped like the targets when the install strips.
if(TARGET statserver)
  install(PROGRAMS $<TARGET_FILE:statserver> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${OVIDOR_SERVER_NAME}
          COMPONENT server)
  if(CMAKE_STRIP)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\"
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${OVIDOR_SERVER_NAME}\")
      endif()" COMPONENT server)
  endif()
  install(DIRECTORY data/demo/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/${OVIDOR_SERVER_NAME}/demo COMPONENT server)
endif()

if(OVIDOR_LINUX_DESKTOP)
  install(FILES ${OVIDOR_PACKAGING_DIR}/ovidor.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications
          COMPONENT client)
  install(FILES ${OVIDOR_PACKAGING_DIR}/ovidor.svg
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps COMPONENT client)
  if(TARGET statserver)
    set(OVIDOR_SYSTEMD_UNIT_DIR lib/systemd/system CACHE STRING "systemd unit folder below the install prefix")
    install(FILES ${OVIDOR_PACKAGING_DIR}/${OVIDOR_SERVER_NAME}.service DESTINATION ${OVIDOR_SYSTEMD_UNIT_DIR}
            COMPONENT server)
  endif()

  # Manual pages and the Debian documentation files, compressed as Debian
  # wants them (gzip -9n: no name or time stamp inside).
  find_program(OVIDOR_GZIP gzip)
  set(packaging_out ${CMAKE_CURRENT_BINARY_DIR}/packaging)
  file(MAKE_DIRECTORY ${packaging_out})
  function(ovidor_gzip source target)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    execute_process(COMMAND ${OVIDOR_GZIP} -9nc ${source} OUTPUT_FILE ${target} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip ${source} failed")
    endif()
  endfunction()
  string(TIMESTAMP OVIDOR_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  configure_file(${OVIDOR_PACKAGING_DIR}/changelog.in ${packaging_out}/changelog.Debian @ONLY)
  configure_file(${OVIDOR_PACKAGING_DIR}/copyright ${packaging_out}/copyright @ONLY)
  if(OVIDOR_GZIP)
    ovidor_gzip(${packaging_out}/changelog.Debian ${packaging_out}/changelog.Debian.gz)
    ovidor_gzip(${OVIDOR_PACKAGING_DIR}/ovidor.1 ${packaging_out}/ovidor.1.gz)
    ovidor_gzip(${OVIDOR_PACKAGING_DIR}/${OVIDOR_SERVER_NAME}.8 ${packaging_out}/${OVIDOR_SERVER_NAME}.8.gz)
    set(components client)
    if(TARGET statserver)
      list(APPEND components server)
      install(FILES ${packaging_out}/${OVIDOR_SERVER_NAME}.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8
              COMPONENT server)
    endif()
    install(FILES ${packaging_out}/ovidor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT client)
    foreach(component IN LISTS components)
      set(package ovidor)
      if(component STREQUAL "server")
        set(package ${OVIDOR_SERVER_NAME})
      endif()
      install(FILES ${packaging_out}/changelog.Debian.gz ${packaging_out}/copyright
              DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
    endforeach()
  endif()
endif()

# CPack: `cpack -G DEB` in a build tree gives ovidor_<version>_<arch>.deb and
# ovidor-statserver_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME ovidor)
set(CPACK_PACKAGE_VENDOR "ZELVO")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${OVIDOR_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_COMPONENTS_ALL client)
if(TARGET statserver)
  list(APPEND CPACK_COMPONENTS_ALL server)
endif()
if(OVIDOR_LINUX_DESKTOP)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${OVIDOR_DEBIAN_RELEASE})
  set(CPACK_DEBIAN_PACKAGE_SOURCE ovidor)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

  set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME ovidor)
  set(CPACK_DEBIAN_CLIENT_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_CLIENT_DESCRIPTION "Client of the annual gas network survey
Ovidor lets a gas utility fill in the annual survey of its networks for the
ZELVO association: master data, networks, gas delivery, gas storage, pipeline
network, cantons and damages, saved on the statistics server and submitted
from there. It reads its deployment settings from ovidor.ini.")

  set(CPACK_DEBIAN_SERVER_PACKAGE_NAME ${OVIDOR_SERVER_NAME})
  set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
  # adduser makes the service's user, openssl its first certificate.
  set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser, openssl")
  set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
      ${OVIDOR_PACKAGING_DIR}/${OVIDOR_SERVER_NAME}/postinst
      ${OVIDOR_PACKAGING_DIR}/${OVIDOR_SERVER_NAME}/prerm
      ${OVIDOR_PACKAGING_DIR}/${OVIDOR_SERVER_NAME}/postrm)
  set(CPACK_DEBIAN_SERVER_DESCRIPTION "Stand-in statistics server for the Ovidor client
A small HTTPS server that answers the Ovidor client as the association's
statistics server does, with demo utilities and their answers. It runs as
the systemd service ovidor-statserver under its own user, keeps its store in
/var/lib/ovidor-statserver and its certificate, key and pass phrase in
/etc/ovidor-statserver.")
endif()
include(CPack)

# The plugin tools/test-packages.sh loads into the installed client to log in
# once (built on demand only).
if(OVIDOR_LINUX_DESKTOP)
  add_library(ovidor_login_probe MODULE EXCLUDE_FROM_ALL tools/package-test/LoginProbe.cpp)
  target_link_libraries(ovidor_login_probe PRIVATE Qt6::Widgets ovidor_warnings)
  set_target_properties(ovidor_login_probe PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/login-probe/generic)
endif()
