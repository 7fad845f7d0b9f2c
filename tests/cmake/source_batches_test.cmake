# SPDX-License-Identifier: GPL-3.0-or-later
# How sources are grouped into batches (cmake/SourceBatches.cmake), over small
# sources written here: run with cmake -DQM_SOURCE_DIR=<tree> -DWORK=<folder> -P.
cmake_minimum_required(VERSION 3.25)
set(PROJECT_SOURCE_DIR ${WORK})
include(${QM_SOURCE_DIR}/cmake/SourceBatches.cmake)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
function(source name text)
  file(WRITE ${WORK}/${name}.cpp "// ${name}\n${text}\n")
endfunction()
function(check_batches case size expected)
  set(members "")
  foreach(name IN LISTS ARGN)
    list(APPEND members ${WORK}/${name}.cpp)
  endforeach()
  set(files "")
  set(batched "")
  qm_write_batches(${WORK}/${case}/batch "${members}" ${size} files batched)
  set(actual "")
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^#include")
    set(group "")
    foreach(include IN LISTS includes)
      string(REGEX REPLACE ".*/([a-z0-9]+)\\.cpp\"$" "\\1" name "${include}")
      string(APPEND group "${name}")
    endforeach()
    list(APPEND actual "${group}")
  endforeach()
  if(NOT "${actual}" STREQUAL "${expected}")
    message(SEND_ERROR "${case}: batches ${actual}, expected ${expected}")
  endif()
endfunction()

source(a "static int helper()\n{\n    return 1;\n}")
source(b "static int helper()\n{\n    return 2;\n}")
source(f "int f()\n{\n    return 3;\n}")
source(g "using namespace std::chrono_literals;\nint g()\n{\n    return 4;\n}")
source(c "using namespace alpha;\nint c()\n{\n    return 5;\n}")
source(d "using namespace alpha;\nint d()\n{\n    return 6;\n}")
source(e "using namespace beta;\nint e()\n{\n    return 7;\n}")
source(h "int shared()\n{\n    return 8;\n}")
source(i "int i()\n{\n    return 9;\n}")
source(j "int shared()\n{\n    return 10;\n}")
source(k "using test::drain;\nint k()\n{\n    return 11;\n}")
source(l "using test::drain;\nint l()\n{\n    return 12;\n}")
source(m "using other::drain;\nint m()\n{\n    return 13;\n}")
source(n "void drain()\n{\n}")

# Two sources that declare one helper never share a batch; a directive for
# literal suffixes does not keep a source apart.
check_batches(clashes 16 "afg" a b f g)
# Sources with using-directives share a batch only with sources that hold the
# same ones: alpha's two together, beta's alone, neither with the others.
check_batches(directives 16 "af;cd" a c f e d)
# j clashes with the second batch when the first is full at the even size:
# instead of compiling alone it joins the first, which has room below 4.
check_batches(lone 4 "afgj;hi" a f g h i j)
# The same using-declaration in two sources is no clash; one that names
# another thing of that name, or a helper of that name, is.
check_batches(declarations 16 "kl" k l m n)
