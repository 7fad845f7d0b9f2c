# SPDX-License-Identifier: GPL-3.0-or-later
# Source batches: a target's sources compiled a few at a time, each batch one
# translation unit that includes its members. Most of a source's compile time
# went to parsing the same Qt, GoogleTest and standard headers and generating
# code for the same templates and inline functions; a batch does that once for
# all its members.
#
# CMake's own unity build is not used: its batch files include the members by
# absolute path, so a fresh clone in another folder (CI, a new worktree) made
# different batch files and missed the build cache for every one of them. These
# batch files name their members relative to the batch's own folder, and the
# build folder always sits at the same place in the tree, so every clone writes
# the same text.
#
# One translation unit means one scope for what each file keeps to itself: two
# helpers of one name in anonymous namespaces of two files would clash, and an
# overload of one would be chosen in the other. So two sources that declare
# the same name at the start of a line (qm_file_scope_names), or hold
# different using-directives at file level, never share a batch; each source goes to the first batch with room where it clashes with
# none. The grouping is made when CMake runs: a name added later to a source
# that clashes with another member of its batch shows as a redefinition,
# solved by another name for the file's own helper, or until then by running
# CMake again, which groups the sources anew.
#
# A member keeps its own file and is marked HEADER_FILE_ONLY, which leaves it
# in the target for moc's scan and for editors but does not compile it alone.
# Left out of every batch, and compiled as before, are sources that:
#  - carry SKIP_UNITY_BUILD_INCLUSION (a helper whose name clashes with one in
#    another source of the same target in a way the scan below misses),
#  - include X11's headers (see qm_file_scope_names),
#  - have their own compile definitions, options or include folders,
#  - are listed by another target of the same folder (source properties are
#    shared by a folder's targets, so marking one would drop it from both),
#  - are named by a generator expression or do not exist when CMake runs and
#    are not generated (they cannot be told apart from headers yet).

# Measured on a fresh build with an empty cache (CPU time of the compilations,
# on a machine shared with other builds): our libraries' sources went from
# about 120 CPU-minutes in 1,500 compilations to 37 in 356, the test programs'
# from about 110 in 770 to 54 in 319, the QML bytecode from 20 to 2, and
# llama.cpp with ggml from some 19 to 5. Batches of sixteen instead of eight
# took a whole build of the tree from an empty cache on two cores from 112.6
# to 102.4 CPU-minutes and from 89.6 to 82.6 minutes (two builds side by side
# on a machine busy with others); an edit then recompiles up to sixteen
# sources instead of eight. In batches of 32 (scripts/build's size, and the
# default here, so that every folder shares the build cache's objects) a cold
# build's test programs took a quarter less processor time than in batches of
# 16 and the libraries a tenth or more. Letting sources with the same using-directives
# share batches, and a source that would compile alone join a batch with room,
# left 258 of the tree's sources compiling alone instead of 323.
option(QM_SOURCE_BATCHES "Compile the sources of the marked targets in batches" ON)
set(QM_TEST_BATCH_SIZE 32 CACHE STRING "Most sources in one batch of a test program")
set(QM_LIBRARY_BATCH_SIZE 32 CACHE STRING "Most sources in one batch of an area's library")
set(QM_QML_BYTECODE_BATCH_SIZE 64 CACHE STRING "Most QML files' bytecode in one batch")

# qm_compile_in_batches(<target> <size>)
# Marks <target>'s sources for batches of at most <size>; the batches are
# formed by qm_form_source_batches() once every folder has set its source
# properties.
function(qm_compile_in_batches target size)
  set_property(TARGET ${target} PROPERTY QM_BATCH_SIZE ${size})
  set_property(GLOBAL APPEND PROPERTY QM_BATCHED_TARGETS ${target})
endfunction()

# qm_compile_generated_in_batches(<target> <size> <regex>)
# Marks the generated sources of <target> whose paths match <regex> for
# batches of their own, of at most <size>.
function(qm_compile_generated_in_batches target size regex)
  set_property(TARGET ${target} PROPERTY QM_BATCH_GENERATED_SIZE ${size})
  set_property(TARGET ${target} PROPERTY QM_BATCH_GENERATED "${regex}")
  set_property(GLOBAL APPEND PROPERTY QM_BATCHED_TARGETS ${target})
endfunction()

# qm_form_source_batches(): called once at the end of the top folder.
function(qm_form_source_batches)
  if(NOT QM_SOURCE_BATCHES)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY QM_BATCHED_TARGETS)
  list(REMOVE_DUPLICATES targets)
  foreach(target IN LISTS targets)
    qm_form_target_batches(${target})
  endforeach()
endfunction()

# qm_absolute_sources(<target> <variable>): the target's sources as absolute
# paths, generator expressions left out.
function(qm_absolute_sources target variable)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  get_target_property(binary_folder ${target} BINARY_DIR)
  set(paths "")
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<")
      continue()
    endif()
    if(IS_ABSOLUTE ${source})
      set(path ${source})
    elseif(EXISTS ${folder}/${source})
      set(path ${folder}/${source})
    else()
      set(path ${binary_folder}/${source})
    endif()
    cmake_path(NORMAL_PATH path)
    list(APPEND paths ${path})
  endforeach()
  set(${variable} ${paths} PARENT_SCOPE)
endfunction()

# qm_sources_of_other_targets(<target> <variable>): the sources that other
# targets of <target>'s folder list.
function(qm_sources_of_other_targets target variable)
  get_target_property(folder ${target} SOURCE_DIR)
  get_property(neighbours DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  set(shared "")
  foreach(neighbour IN LISTS neighbours)
    if(neighbour STREQUAL target)
      continue()
    endif()
    get_target_property(type ${neighbour} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    qm_absolute_sources(${neighbour} sources)
    list(APPEND shared ${sources})
  endforeach()
  set(${variable} ${shared} PARENT_SCOPE)
endfunction()

# qm_batchable_source(<target> <path> <variable>): `source` or `generated`
# when <path> may join a batch of <target> (as one of its own sources or one
# of its marked generated sources), FALSE otherwise.
function(qm_batchable_source target path variable)
  set(${variable} FALSE PARENT_SCOPE)
  if(NOT path MATCHES "\\.(cpp|cc|cxx)$")
    return()
  endif()
  get_source_file_property(generated ${path} TARGET_DIRECTORY ${target} GENERATED)
  if(generated)
    get_target_property(pattern ${target} QM_BATCH_GENERATED)
    if(NOT pattern OR NOT path MATCHES "${pattern}")
      return()
    endif()
    set(kind generated)
  elseif(EXISTS ${path})
    set(kind source)
  else()
    return()
  endif()
  foreach(property SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY COMPILE_DEFINITIONS COMPILE_OPTIONS
                   COMPILE_FLAGS INCLUDE_DIRECTORIES)
    get_source_file_property(value ${path} TARGET_DIRECTORY ${target} ${property})
    if(value)
      return()
    endif()
  endforeach()
  get_source_file_property(language ${path} TARGET_DIRECTORY ${target} LANGUAGE)
  if(language AND NOT language STREQUAL "CXX")
    return()
  endif()
  set(${variable} ${kind} PARENT_SCOPE)
endfunction()

# qm_file_scope_names(<path> <variable>): the names a source declares at the
# start of a line (where this tree's sources define their file's own helpers,
# types, constants and macros): what two members of one batch must not both
# declare. It reads more than it needs to (a public function or a helper in a
# named namespace counts too), which only keeps two sources apart that could
# have shared a batch.
function(qm_file_scope_names path variable)
  set(names "")
  if(NOT EXISTS ${path})
    set(${variable} "" PARENT_SCOPE)
    return()
  endif()
  file(READ ${path} text)
  # X11's headers define macros with common names (None, Bool, Status,
  # KeyPress...) that break the Qt headers of any source after them: a source
  # that includes them compiles alone.
  if(text MATCHES "#include <X11/")
    set(${variable} "<alone>" PARENT_SCOPE)
    return()
  endif()
  # Brackets and backslashes would change how CMake splits the list of matches.
  string(REGEX REPLACE "[][\\]" "" text "\n${text}")
  # A using-directive at file level brings a whole namespace into the scope
  # of every member after it, where it could make another member's call
  # ambiguous or pick another overload. The directives a source holds are
  # returned as one "<using:...>" entry: sources share a batch only with
  # sources that hold the same directives, so each member's own code sees
  # the namespaces it saw alone. Directives for literal suffixes only add
  # operators that no source names otherwise.
  string(REGEX MATCHALL "\nusing namespace [A-Za-z0-9_:]+" directives "${text}")
  set(namespaces "")
  foreach(directive IN LISTS directives)
    if(NOT directive MATCHES "[A-Za-z_]*[Ll]iterals$")
      string(REGEX REPLACE "^\nusing namespace " "" namespace "${directive}")
      list(APPEND namespaces ${namespace})
    endif()
  endforeach()
  if(namespaces)
    list(REMOVE_DUPLICATES namespaces)
    list(SORT namespaces)
    list(JOIN namespaces "," namespaces)
    list(APPEND names "<using:${namespaces}>")
  endif()
  # A using-declaration at file level declares its name there, as a helper
  # does. It is returned as "<name>@@<what it names>": the same declaration in
  # two members of a batch is no clash (a namespace may repeat it), but one
  # that names something else, or a helper of that name, is.
  string(REGEX MATCHALL "\nusing [A-Za-z0-9_:]+::[A-Za-z0-9_]+" declarations "${text}")
  foreach(declaration IN LISTS declarations)
    string(REGEX MATCH "[A-Za-z0-9_]+$" name "${declaration}")
    string(REGEX REPLACE "^\nusing " "" named "${declaration}")
    list(APPEND names "${name}@@${named}")
  endforeach()
  string(REGEX MATCHALL "\n#define[ \t]+[A-Za-z_][A-Za-z0-9_]*" defines "${text}")
  foreach(define IN LISTS defines)
    string(REGEX REPLACE "^\n#define[ \t]+" "#" name "${define}")
    list(APPEND names ${name})
  endforeach()
  # A line's start up to its first parenthesis, brace or equals sign, when no
  # semicolon comes first (a forward declaration).
  string(REGEX MATCHALL "\n[A-Za-z_][^\n;{(=]*[({=]" heads "${text}")
  foreach(head IN LISTS heads)
    string(STRIP "${head}" head)
    if(head MATCHES "^(namespace|return|using namespace|template|extern)( |$)")
      continue()
    elseif(head MATCHES "^([A-Z_][A-Z0-9_]*)\\($")
      if(NOT CMAKE_MATCH_1 MATCHES "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P|INSTANTIATE_TEST_SUITE_P|INSTANTIATE_TYPED_TEST_SUITE_P)$")
        list(APPEND names ${CMAKE_MATCH_1})
      endif()
    elseif(head MATCHES "^(struct|class|enum|union)( class| struct)? +([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND names ${CMAKE_MATCH_3})
    elseif(head MATCHES "^using +([A-Za-z_][A-Za-z0-9_]*) *=$")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(head MATCHES "^([A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&])?([A-Za-z_][A-Za-z0-9_]*) *[({=]$")
      list(APPEND names ${CMAKE_MATCH_2})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${variable} ${names} PARENT_SCOPE)
endfunction()

# qm_add_scanned_names(<scanned> <file> <names variable> <origins variable>):
# appends the names of qm_file_scope_names for <file> and where each comes
# from: <file>, or for a using-declaration what it names.
macro(qm_add_scanned_names scanned file names_variable origins_variable)
  foreach(entry IN ITEMS ${scanned})
    if(entry MATCHES "^([^@]+)@@(.+)$")
      list(APPEND ${names_variable} ${CMAKE_MATCH_1})
      list(APPEND ${origins_variable} "using ${CMAKE_MATCH_2}")
    else()
      list(APPEND ${names_variable} ${entry})
      list(APPEND ${origins_variable} ${file})
    endif()
  endforeach()
endmacro()

# qm_member_names(<path> <names variable> <origins variable>): the names of
# qm_file_scope_names for <path> and for the test headers it includes in
# quotes (a test folder's helpers, which two headers of one program may both
# define when no source used to include both), each with the file it comes
# from: a name two members have from one header is no clash.
function(qm_member_names path names_variable origins_variable)
  qm_file_scope_names(${path} scanned)
  set(names "")
  set(origins "")
  qm_add_scanned_names("${scanned}" ${path} names origins)
  if(EXISTS ${path})
    get_filename_component(folder ${path} DIRECTORY)
    file(STRINGS ${path} includes REGEX "^#include \"[^\"]+\\.h\"")
    foreach(include IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${include}")
      foreach(base ${folder} ${PROJECT_SOURCE_DIR}/tests)
        set(candidate ${base}/${header})
        cmake_path(NORMAL_PATH candidate)
        if(EXISTS ${candidate})
          string(FIND "${candidate}" "${PROJECT_SOURCE_DIR}/tests/" at)
          if(at EQUAL 0)
            get_property(scanned GLOBAL PROPERTY "QM_SCANNED_${candidate}" SET)
            if(NOT scanned)
              qm_file_scope_names(${candidate} header_names)
              set_property(GLOBAL PROPERTY "QM_SCANNED_${candidate}" "${header_names}")
            endif()
            get_property(header_names GLOBAL PROPERTY "QM_SCANNED_${candidate}")
            qm_add_scanned_names("${header_names}" ${candidate} names origins)
          endif()
          break()
        endif()
      endforeach()
    endforeach()
  endif()
  set(${names_variable} ${names} PARENT_SCOPE)
  set(${origins_variable} ${origins} PARENT_SCOPE)
endfunction()

function(qm_form_target_batches target)
  get_target_property(size ${target} QM_BATCH_SIZE)
  get_target_property(generated_size ${target} QM_BATCH_GENERATED_SIZE)
  get_target_property(binary_folder ${target} BINARY_DIR)
  qm_absolute_sources(${target} sources)
  qm_sources_of_other_targets(${target} shared)
  set(source_members "")
  set(generated_members "")
  foreach(path IN LISTS sources)
    if(path IN_LIST shared)
      continue()
    endif()
    qm_batchable_source(${target} ${path} kind)
    if(kind STREQUAL "source" AND size)
      list(APPEND source_members ${path})
    elseif(kind STREQUAL "generated")
      list(APPEND generated_members ${path})
    endif()
  endforeach()
  set(batch_folder ${binary_folder}/${target}_batches)
  set(batch_files "")
  set(batched "")
  qm_write_batches(${batch_folder}/batch "${source_members}" "${size}" batch_files batched)
  qm_write_batches(${batch_folder}/generated "${generated_members}" "${generated_size}" batch_files batched)
  # Batch files of an earlier configuration that no batch uses any more.
  file(GLOB written ${batch_folder}/*.cpp)
  foreach(file IN LISTS written)
    if(NOT file IN_LIST batch_files)
      file(REMOVE ${file})
    endif()
  endforeach()
  if(NOT batch_files)
    return()
  endif()
  set_source_files_properties(${batched} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batch_files})
  set_source_files_properties(${batch_files} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOGEN ON)
endfunction()

# qm_split_directives(<names variable> <origins variable> <directives variable>)
# Takes the "<using:...>" entries of qm_file_scope_names out of the names (and
# their origins) and returns them as one text: the using-directives a member
# brings, which every member of its batch must bring too.
function(qm_split_directives names_variable origins_variable directives_variable)
  set(kept_names "")
  set(kept_origins "")
  set(found "")
  foreach(name origin IN ZIP_LISTS ${names_variable} ${origins_variable})
    if(name MATCHES "^<using:")
      list(APPEND found "${name}")
    else()
      list(APPEND kept_names ${name})
      list(APPEND kept_origins ${origin})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  list(SORT found)
  list(JOIN found "" found)
  set(${names_variable} ${kept_names} PARENT_SCOPE)
  set(${origins_variable} ${kept_origins} PARENT_SCOPE)
  set(${directives_variable} "${found}" PARENT_SCOPE)
endfunction()

# qm_join_lone_members(<size>): a macro over qm_write_batches' batches. A
# source that clashed with every batch that had room started one of its own,
# and when no later source joined it, it would compile alone: it joins the
# first other batch with its directives it does not clash with, up to <size>.
macro(qm_join_lone_members size)
  set(lone 0)
  while(lone LESS batches)
    math(EXPR lone "${lone} + 1")
    list(LENGTH batch_${lone}_members filled)
    if(NOT filled EQUAL 1)
      continue()
    endif()
    set(other 0)
    while(other LESS batches)
      math(EXPR other "${other} + 1")
      list(LENGTH batch_${other}_members other_filled)
      if(other EQUAL lone OR other_filled EQUAL 0 OR NOT other_filled LESS ${size}
         OR NOT "${batch_${lone}_directives}" STREQUAL "${batch_${other}_directives}")
        continue()
      endif()
      set(clash FALSE)
      foreach(name key IN ZIP_LISTS batch_${lone}_names batch_${lone}_keys)
        if(name IN_LIST batch_${other}_names AND NOT key IN_LIST batch_${other}_keys)
          set(clash TRUE)
          break()
        endif()
      endforeach()
      if(NOT clash)
        list(APPEND batch_${other}_members ${batch_${lone}_members})
        list(APPEND batch_${other}_names ${batch_${lone}_names})
        list(APPEND batch_${other}_keys ${batch_${lone}_keys})
        set(batch_${lone}_members "")
        break()
      endif()
    endwhile()
  endwhile()
endmacro()

# qm_write_batches(<stem> <members> <size> <files variable> <batched variable>)
# Groups <members> into batch files named <stem>_<n>.cpp and appends the
# files and the members they hold to the two variables.
function(qm_write_batches stem members size files_variable batched_variable)
  set(files ${${files_variable}})
  set(batched ${${batched_variable}})
  list(LENGTH members count)
  if(count LESS 2 OR NOT size)
    return()
  endif()
  # As few batches as the size allows, of even size (17 sources in batches of
  # at most 8 make three of 6, 6 and 5), each source in the first batch that
  # has room and declares none of its names; one that fits none starts a batch.
  math(EXPR capacity "(${count} + ${size} - 1) / ${size}")
  math(EXPR capacity "(${count} + ${capacity} - 1) / ${capacity}")
  set(batches 0)
  foreach(member IN LISTS members)
    qm_member_names(${member} names origins)
    if("<alone>" IN_LIST names)
      continue()
    endif()
    qm_split_directives(names origins directives)
    set(placed FALSE)
    set(batch 0)
    while(batch LESS batches)
      math(EXPR batch "${batch} + 1")
      list(LENGTH batch_${batch}_members filled)
      if(filled GREATER_EQUAL capacity OR NOT "${directives}" STREQUAL "${batch_${batch}_directives}")
        continue()
      endif()
      # A name clashes unless the batch has it from the same header.
      set(clash FALSE)
      foreach(name origin IN ZIP_LISTS names origins)
        if(name IN_LIST batch_${batch}_names AND NOT "${name}@${origin}" IN_LIST batch_${batch}_keys)
          set(clash TRUE)
          break()
        endif()
      endforeach()
      if(NOT clash)
        set(placed ${batch})
        break()
      endif()
    endwhile()
    if(NOT placed)
      math(EXPR batches "${batches} + 1")
      set(placed ${batches})
      set(batch_${placed}_members "")
      set(batch_${placed}_names "")
      set(batch_${placed}_keys "")
      set(batch_${placed}_directives "${directives}")
    endif()
    list(APPEND batch_${placed}_members ${member})
    list(APPEND batch_${placed}_names ${names})
    foreach(name origin IN ZIP_LISTS names origins)
      list(APPEND batch_${placed}_keys "${name}@${origin}")
    endforeach()
  endforeach()
  qm_join_lone_members(${size})

  get_filename_component(folder ${stem} DIRECTORY)
  set(batch 0)
  while(batch LESS batches)
    math(EXPR batch "${batch} + 1")
    list(LENGTH batch_${batch}_members filled)
    if(filled LESS 2)
      # A source alone compiles as itself.
      continue()
    endif()
    set(text "// Generated by CMake (cmake/SourceBatches.cmake): compiles these sources as one.\n")
    foreach(member IN LISTS batch_${batch}_members)
      file(RELATIVE_PATH relative ${folder} ${member})
      string(APPEND text "#include \"${relative}\"\n")
    endforeach()
    set(file ${stem}_${batch}.cpp)
    # Written only when the text changes, so configuring again rebuilds nothing.
    file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
    list(APPEND files ${file})
    list(APPEND batched ${batch_${batch}_members})
  endwhile()
  set(${files_variable} ${files} PARENT_SCOPE)
  set(${batched_variable} ${batched} PARENT_SCOPE)
endfunction()
