# cmake -DBUILD=<build folder> -DPREFIX=<scratch prefix> -P InstallCheck.cmake
# Installs the build into the scratch prefix and checks the installed tree: every file present,
# every symbolic link resolving to its target, and the program finding all its libraries there.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

set(folder ${PREFIX}/lib/vornc)
foreach(file ${folder}/VornC ${folder}/libVornPlatform.so ${folder}/libProtoGas.so ${folder}/libResources.so
             ${folder}/Resources.ini ${folder}/libLanguages.so ${PREFIX}/lib/udev/rules.d/99-vornc-ftdi.rules
             ${PREFIX}/share/applications/vornc.desktop ${PREFIX}/share/icons/hicolor/128x128/apps/vornc.png)
  if(NOT EXISTS ${file} OR IS_SYMLINK ${file})
    message(FATAL_ERROR "missing: ${file}")
  endif()
endforeach()

# Links: <link> <the file it must resolve to>.
set(links
  ${PREFIX}/bin/vornc ${folder}/VornC
  ${folder}/libProtoTek.so ${folder}/libProtoGas.so
  ${folder}/libSarnikEcu.so ${folder}/libProtoGas.so
  ${folder}/libSerGasDL.so ${folder}/libProtoGas.so)
while(links)
  list(POP_FRONT links link target)
  file(REAL_PATH ${link} resolved)
  file(REAL_PATH ${target} expected)
  if(NOT IS_SYMLINK ${link} OR NOT resolved STREQUAL expected)
    message(FATAL_ERROR "${link} does not lead to ${target}")
  endif()
endwhile()

# The installed program and libraries find the project's libraries in their own folder.
find_program(LDD ldd)
if(LDD)
  foreach(binary VornC libProtoGas.so libResources.so)
    execute_process(COMMAND ${LDD} ${folder}/${binary} OUTPUT_VARIABLE dependencies)
    if(dependencies MATCHES "not found")
      message(FATAL_ERROR "${binary}: a library is not found:\n${dependencies}")
    endif()
    if(dependencies MATCHES "libVornPlatform.so => ([^ ]+)")
      file(REAL_PATH ${CMAKE_MATCH_1} platform)
      file(REAL_PATH ${folder}/libVornPlatform.so expected)
      if(NOT platform STREQUAL expected)
        message(FATAL_ERROR "${binary} loads ${platform} in place of the installed platform library")
      endif()
    endif()
  endforeach()
endif()
file(REMOVE_RECURSE ${PREFIX})
