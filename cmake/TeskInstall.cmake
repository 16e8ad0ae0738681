# What `cmake --install` gives a host: the toolbox and the component, the headers a host
# includes, the component's resources, the programs, and the CMake package Tesk with the
# imported targets Tesk::nubo (link to it) and Tesk::component (libtesk.so, loaded at run
# time: a host asks for its path with $<TARGET_FILE:Tesk::component>).
include(CMakePackageConfigHelpers)

set(TESK_INSTALL_LIBDIR lib)  # the programs look for ../lib/libtesk.so
set(TESK_INSTALL_INCLUDEDIR include/tesk)
set(TESK_INSTALL_CMAKEDIR ${TESK_INSTALL_LIBDIR}/cmake/Tesk)

set_target_properties(nubo tesk_component PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(nubo PROPERTIES EXPORT_NAME nubo)
set_target_properties(tesk_component PROPERTIES EXPORT_NAME component)
install(TARGETS nubo tesk_component EXPORT TeskTargets
  LIBRARY DESTINATION ${TESK_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${TESK_INSTALL_INCLUDEDIR})
# The component finds its localization files in resources/ beside the library.
install(DIRECTORY resources/ DESTINATION ${TESK_INSTALL_LIBDIR}/resources)

set(TESK_PROGRAMS tesk)
if(TARGET tesk-edit)
  list(APPEND TESK_PROGRAMS tesk-edit)
endif()
set_target_properties(${TESK_PROGRAMS} PROPERTIES INSTALL_RPATH "$ORIGIN/../${TESK_INSTALL_LIBDIR}")
install(TARGETS ${TESK_PROGRAMS} RUNTIME DESTINATION bin)

# Every toolbox header but the two that adapt third-party libraries, and the component's
# host-facing interface with the attribute table that it names.
install(DIRECTORY src/toolbox DESTINATION ${TESK_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h" PATTERN "*Internals.h" EXCLUDE)
install(FILES src/component/CTesk.h DESTINATION ${TESK_INSTALL_INCLUDEDIR}/component)
install(FILES src/objects/ITeskIntf.h DESTINATION ${TESK_INSTALL_INCLUDEDIR}/objects)
install(FILES src/attributes/AttributeTables.h DESTINATION ${TESK_INSTALL_INCLUDEDIR}/attributes)

install(EXPORT TeskTargets NAMESPACE Tesk:: DESTINATION ${TESK_INSTALL_CMAKEDIR})
configure_package_config_file(cmake/TeskConfig.cmake.in "${CMAKE_CURRENT_BINARY_DIR}/TeskConfig.cmake"
  INSTALL_DESTINATION ${TESK_INSTALL_CMAKEDIR})
write_basic_package_version_file("${CMAKE_CURRENT_BINARY_DIR}/TeskConfigVersion.cmake"
  COMPATIBILITY SameMinorVersion)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/TeskConfig.cmake" "${CMAKE_CURRENT_BINARY_DIR}/TeskConfigVersion.cmake"
  DESTINATION ${TESK_INSTALL_CMAKEDIR})
