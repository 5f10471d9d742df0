# Installation. The program loads every library by name from its own folder only, so the program,
# the protocol library under each of its names, the platform library and the two customer
# libraries (with their data) go into one folder, <prefix>/lib/vornc; <prefix>/bin/vornc is a
# symbolic link to the program, which finds its real folder through /proc/self/exe. Binaries are
# linked with the run path $ORIGIN, so they find each other in that folder.
set(VORNC_INSTALL_FOLDER lib/vornc)

if(TARGET VornC)
  install(TARGETS VornC RUNTIME DESTINATION ${VORNC_INSTALL_FOLDER})
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(CREATE_LINK ../${VORNC_INSTALL_FOLDER}/$<TARGET_FILE_NAME:VornC>
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/vornc\" SYMBOLIC)")
endif()

foreach(library VornPlatform ProtoGas Resources Languages)
  if(TARGET ${library})
    install(TARGETS ${library} LIBRARY DESTINATION ${VORNC_INSTALL_FOLDER})
  endif()
endforeach()

if(TARGET ProtoGas)
  foreach(alias ProtoTek SarnikEcu SerGasDL)
    install(CODE "
      file(CREATE_LINK $<TARGET_FILE_NAME:ProtoGas>
           \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VORNC_INSTALL_FOLDER}/lib${alias}.so\" SYMBOLIC)")
  endforeach()
endif()

# The customer library reads the data file named after itself, beside it; the language library
# carries its texts compiled in.
if(TARGET Resources)
  install(FILES ${CMAKE_SOURCE_DIR}/customer/resources/Resources.ini DESTINATION ${VORNC_INSTALL_FOLDER})
endif()

install(FILES ${CMAKE_SOURCE_DIR}/udev/99-vornc-ftdi.rules DESTINATION lib/udev/rules.d)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vornc.desktop DESTINATION share/applications)
if(TARGET VornImages)
  get_target_property(vornc_icon VornImages VORNC_PROGRAM_ICON)
  install(FILES ${vornc_icon} DESTINATION share/icons/hicolor/128x128/apps)
endif()

# The check of the installed tree: installs into a scratch prefix of the build tree.
if(VORNC_BUILD_TESTS AND TARGET VornC)
  add_test(NAME InstallTree
    COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_BINARY_DIR}/install-check
            -P ${CMAKE_SOURCE_DIR}/packaging/InstallCheck.cmake)
endif()
