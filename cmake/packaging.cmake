# Install rules and packages for the program this build makes: on Linux the
# program with its desktop entry, icons, AppStream data, man page and
# licence, packaged as a .deb; on Windows a portable zip of the program with
# a read-me and the licence.
#
#   cmake --build --preset linux --target package   build/linux/hemu_<version>_amd64.deb
#   cmake --build --preset win32 --target package   build/win32/hemu-<version>-win64.zip
#
# scripts/package builds both.

# Directories the install makes are rwxr-xr-x whatever the umask, as a
# package's must be.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_PACKAGE_NAME hemu)
set(CPACK_PACKAGE_VENDOR "The Hemu developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "memory, CPU and network load in a small strip")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(HEMU_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

if(WIN32)
  install(TARGETS hemu RUNTIME DESTINATION .)
  # Notepad of older Windows shows a file without CR as one long line.
  configure_file(${HEMU_PACKAGING_DIR}/windows/README.txt.in ${CMAKE_BINARY_DIR}/package/README.txt
    @ONLY NEWLINE_STYLE WIN32)
  configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/package/LICENSE.txt COPYONLY)
  file(READ ${CMAKE_BINARY_DIR}/package/LICENSE.txt HEMU_LICENSE_TEXT)
  string(REGEX REPLACE "\r?\n" "\r\n" HEMU_LICENSE_TEXT "${HEMU_LICENSE_TEXT}")
  file(WRITE ${CMAKE_BINARY_DIR}/package/LICENSE.txt "${HEMU_LICENSE_TEXT}")
  install(FILES ${CMAKE_BINARY_DIR}/package/README.txt ${CMAKE_BINARY_DIR}/package/LICENSE.txt DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME hemu-${PROJECT_VERSION}-win64)
  # The zip unpacks into a folder of the same name, not loose files.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  include(GNUInstallDirs)
  # The date of this version, for the AppStream release entry; kept here so a
  # rebuild makes the same files.
  set(HEMU_RELEASE_DATE 2026-12-24)
  set(HEMU_APPSTREAM_ID invalid.hemu.hemu)
  set(HEMU_STAGE ${CMAKE_BINARY_DIR}/package)

  install(TARGETS hemu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # A stripped install also loses the compiler's version notes, as Debian's
  # own packages do (dh_strip).
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/hemu\" RESULT_VARIABLE hemu_strip_status)
      if(NOT hemu_strip_status EQUAL 0)
        message(FATAL_ERROR \"objcopy could not strip the notes: \${hemu_strip_status}\")
      endif()
    endif()")
  install(FILES ${HEMU_PACKAGING_DIR}/linux/hemu.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size 16 32 48)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/hemu-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME hemu.png)
  endforeach()
  install(FILES ${CMAKE_SOURCE_DIR}/resources/hemu.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

  configure_file(${HEMU_PACKAGING_DIR}/linux/${HEMU_APPSTREAM_ID}.metainfo.xml.in
    ${HEMU_STAGE}/${HEMU_APPSTREAM_ID}.metainfo.xml @ONLY)
  install(FILES ${HEMU_STAGE}/${HEMU_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # Man page and changelog go compressed, without a time stamp (gzip -n), so
  # that the same sources make the same package.
  configure_file(${HEMU_PACKAGING_DIR}/linux/hemu.1 ${HEMU_STAGE}/hemu.1 @ONLY)
  configure_file(${HEMU_PACKAGING_DIR}/linux/changelog.in ${HEMU_STAGE}/changelog @ONLY)
  find_program(HEMU_GZIP gzip REQUIRED)
  add_custom_command(OUTPUT ${HEMU_STAGE}/hemu.1.gz ${HEMU_STAGE}/changelog.gz
    COMMAND ${HEMU_GZIP} -9nf -k ${HEMU_STAGE}/hemu.1 ${HEMU_STAGE}/changelog
    DEPENDS ${HEMU_STAGE}/hemu.1 ${HEMU_STAGE}/changelog
    COMMENT "Compressing the man page and the changelog")
  add_custom_target(hemu_docs ALL DEPENDS ${HEMU_STAGE}/hemu.1.gz ${HEMU_STAGE}/changelog.gz)
  install(FILES ${HEMU_STAGE}/hemu.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  # The licence where Debian looks for it.
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
  install(FILES ${HEMU_STAGE}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME hemu_${PROJECT_VERSION}_amd64.deb)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Hemu developers <maintainers@hemu.invalid>")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # CPack puts the summary above this as the synopsis line.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Hemu shows one borderless strip of 92 by 17 pixels that stays above all
ordinary windows: memory load and CPU load in percent, and the send and
receive rates of one network interface, each as a number and a bar. It has
a tray icon, can follow the active window's title bar and can start at
login.")
  # The runtime dependencies as dpkg-shlibdeps finds them in the program.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Loaded by Qt, not linked: the dialogs beside the strip on the Wayland
  # desktop run on Qt's Wayland platform.
  if(TARGET hemu_wayland_protocols)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland")
  endif()
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)
