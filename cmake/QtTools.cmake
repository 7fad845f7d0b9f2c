# SPDX-License-Identifier: GPL-3.0-or-later
# Qt's tools and QML module steps run through small wrappers, so that a fresh
# clone or build folder reuses what earlier builds made instead of generating it
# anew, and does not start a program where a shell command does the job.

# qm_wrap_qt_tool(<tool> <template>): Qt6::<tool> runs the script made from
# cmake/<template> (with QM_REAL_TOOL set to the installed tool) instead of the
# tool itself; every target that runs the tool runs the wrapper.
set(qm_tool_locations
  IMPORTED_LOCATION IMPORTED_LOCATION_NONE IMPORTED_LOCATION_RELEASE IMPORTED_LOCATION_RELWITHDEBINFO
  IMPORTED_LOCATION_MINSIZEREL IMPORTED_LOCATION_DEBUG)
function(qm_wrap_qt_tool tool template)
  set(QM_REAL_TOOL "")
  foreach(property IN LISTS qm_tool_locations)
    get_target_property(location Qt6::${tool} ${property})
    if(location AND NOT QM_REAL_TOOL)
      set(QM_REAL_TOOL "${location}")
    endif()
  endforeach()
  if(NOT QM_REAL_TOOL)
    return()
  endif()
  set(wrapper ${CMAKE_BINARY_DIR}/tools/${tool})
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${template} ${wrapper}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
    @ONLY)
  foreach(property IN LISTS qm_tool_locations)
    set_property(TARGET Qt6::${tool} PROPERTY ${property} ${wrapper})
  endforeach()
  set(QM_REAL_${tool} "${QM_REAL_TOOL}" PARENT_SCOPE)
endfunction()

# moc through cmake/moc_cache.py, which keeps its outputs in the user's cache
# folder as ccache does for the compiler. Without Python, or with
# -DQM_MOC_CACHE=OFF, moc runs as Qt installed it. The system's own interpreter
# comes first: a version manager's shim (pyenv) takes longer to start than moc
# takes to run. The wrapper needs only the standard library, so it runs
# without the site packages (-S).
option(QM_MOC_CACHE "Reuse moc's outputs across build folders" ON)
find_program(QM_PYTHON3 python3 PATHS /usr/bin /bin NO_DEFAULT_PATH)
find_program(QM_PYTHON3 python3)
if(QM_MOC_CACHE AND QM_PYTHON3 AND TARGET Qt6::moc)
  qm_wrap_qt_tool(moc moc.in)
  set(QM_REAL_MOC "${QM_REAL_moc}")
endif()

# rcc writes each file's modification time into the resources it compiles. A
# fresh clone gives every file a new time, so the compiled resources differed
# in every clone and the compiler cache never reused them (22 compilations in
# every build). The wrapper gives rcc one fixed time for every file; the
# application never reads a resource's time, and compiled QML carries none.
if(TARGET Qt6::rcc)
  qm_wrap_qt_tool(rcc rcc.in)
endif()

# qm_add_qml_module(<target> ...): qt_add_qml_module with the same arguments.
# The steps Qt writes for a QML module copy every QML file into the build
# folder (once while CMake configures, again as a build step), make the
# bytecode's folder and mark the type registration done, each by starting
# CMake: some 430 starts in a build, and 136 of them one after another while
# configuring, each slower than the QML compiler's own run. Within this call
# those steps go to cmake/qml_file_steps.in, which does them with cp, mkdir and
# touch and hands anything else to CMake.
set(QM_REAL_CMAKE "${CMAKE_COMMAND}")
set(QM_QML_FILE_STEPS ${CMAKE_BINARY_DIR}/tools/qml-file-steps)
configure_file(${CMAKE_CURRENT_LIST_DIR}/qml_file_steps.in ${QM_QML_FILE_STEPS}
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
  @ONLY)
function(qm_add_qml_module target)
  set(CMAKE_COMMAND ${QM_QML_FILE_STEPS})
  qt_add_qml_module(${target} ${ARGN})
  # Each QML file's bytecode is a C++ source that holds one array, and it took
  # some four seconds to compile, all of it parsing Qt's private QML header:
  # a module's bytecode sources compile as one.
  qm_compile_generated_in_batches(${target} ${QM_QML_BYTECODE_BATCH_SIZE} "/\\.rcc/qmlcache/.+_qml\\.cpp$")
endfunction()
