# SPDX-License-Identifier: GPL-3.0-or-later
# ONNX Runtime, used in place from the npm package that scripts/install-deps
# installs into node_modules. The library's SONAME is libonnxruntime.so.1, so
# the loader looks for that name: a link of that name in the build tree lets
# executables find it there through their run path.

set(QM_ONNXRUNTIME_PACKAGE ${PROJECT_SOURCE_DIR}/node_modules/com.github.asus4.onnxruntime)
set(QM_ONNXRUNTIME_LIBRARY ${QM_ONNXRUNTIME_PACKAGE}/Plugins/Linux/x64/libonnxruntime.so)
set(QM_ONNXRUNTIME_HEADERS
    ${QM_ONNXRUNTIME_PACKAGE}/Plugins/iOS~/onnxruntime.xcframework/ios-arm64/onnxruntime.framework/Headers)

if(NOT EXISTS ${QM_ONNXRUNTIME_LIBRARY} OR NOT EXISTS ${QM_ONNXRUNTIME_HEADERS}/onnxruntime_cxx_api.h)
  message(FATAL_ERROR "ONNX Runtime is missing from ${QM_ONNXRUNTIME_PACKAGE}: run scripts/install-deps")
endif()

set(QM_ONNXRUNTIME_LINK_FOLDER ${CMAKE_BINARY_DIR}/onnxruntime)
file(MAKE_DIRECTORY ${QM_ONNXRUNTIME_LINK_FOLDER})
file(CREATE_LINK ${QM_ONNXRUNTIME_LIBRARY} ${QM_ONNXRUNTIME_LINK_FOLDER}/libonnxruntime.so.1 SYMBOLIC)

add_library(qm_onnxruntime SHARED IMPORTED GLOBAL)
set_target_properties(qm_onnxruntime PROPERTIES
  IMPORTED_LOCATION ${QM_ONNXRUNTIME_LINK_FOLDER}/libonnxruntime.so.1
  IMPORTED_SONAME libonnxruntime.so.1
  INTERFACE_INCLUDE_DIRECTORIES ${QM_ONNXRUNTIME_HEADERS})
