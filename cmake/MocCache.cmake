# SPDX-License-Identifier: GPL-3.0-or-later
# Runs moc through cmake/moc_cache.py, which keeps its outputs in the user's
# cache folder so that a fresh clone or build folder reuses them, as ccache
# does for the compiler. Without Python, or with -DQM_MOC_CACHE=OFF, moc runs
# as Qt installed it.
option(QM_MOC_CACHE "Reuse moc's outputs across build folders" ON)
# The system's own interpreter first: a version manager's shim (pyenv) takes
# longer to start than moc takes to run. The wrapper needs nothing beyond the
# standard library, so it runs without the site packages (-S).
find_program(QM_PYTHON3 python3 PATHS /usr/bin /bin NO_DEFAULT_PATH)
find_program(QM_PYTHON3 python3)
if(QM_MOC_CACHE AND QM_PYTHON3 AND TARGET Qt6::moc)
  set(qm_moc_locations
    IMPORTED_LOCATION IMPORTED_LOCATION_NONE IMPORTED_LOCATION_RELEASE IMPORTED_LOCATION_RELWITHDEBINFO
    IMPORTED_LOCATION_MINSIZEREL IMPORTED_LOCATION_DEBUG)
  set(qm_real_moc "")
  foreach(property IN LISTS qm_moc_locations)
    get_target_property(location Qt6::moc ${property})
    if(location AND NOT qm_real_moc)
      set(qm_real_moc "${location}")
    endif()
  endforeach()
  if(qm_real_moc)
    set(QM_REAL_MOC "${qm_real_moc}")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/moc.in ${CMAKE_BINARY_DIR}/tools/moc
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
      @ONLY)
    foreach(property IN LISTS qm_moc_locations)
      set_property(TARGET Qt6::moc PROPERTY ${property} ${CMAKE_BINARY_DIR}/tools/moc)
    endforeach()
  endif()
endif()
