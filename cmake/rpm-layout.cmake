# Run by CPack before it packs each package: an RPM system keeps 64-bit
# libraries in lib64, where the Debian package has its multiarch folder, so
# the RPM's modules move there (the program looks in both).
if(CPACK_GENERATOR STREQUAL "RPM" AND NOT CPACK_SKELMIRA_MODULE_DIR STREQUAL CPACK_SKELMIRA_RPM_MODULE_DIR)
  set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
  get_filename_component(target "${usr}/${CPACK_SKELMIRA_RPM_MODULE_DIR}" DIRECTORY)
  file(MAKE_DIRECTORY "${target}")
  file(RENAME "${usr}/${CPACK_SKELMIRA_MODULE_DIR}" "${usr}/${CPACK_SKELMIRA_RPM_MODULE_DIR}")
  # The multiarch folder it was in, now empty.
  get_filename_component(left "${usr}/${CPACK_SKELMIRA_MODULE_DIR}" DIRECTORY)
  file(GLOB remaining "${left}/*")
  if(NOT remaining)
    file(REMOVE_RECURSE "${left}")
  endif()
endif()
