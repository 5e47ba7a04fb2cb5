include(${CMAKE_CURRENT_LIST_DIR}/VoldaPrecompiled.cmake)

# Each subsystem folder holds a core library (everything outside forms/) and,
# when it has a forms/ folder, a separate forms library: only the latter links
# Qt Widgets, so cores cannot grow a dependency on the user interface.
#
# volda_subsystem(<name> FOLDER <dir> [DEPS ...] [FORM_DEPS ...])
#   builds volda_<name> and, if any forms/ folder below <dir> has sources,
#   volda_<name>_forms from them. A folder that is not there stops the
#   configure step; so does a volda_* dependency that no target answers once
#   the whole tree is read (volda_check_targets), whatever the order in which
#   the targets are declared.
# tests/architecture holds the compile commands the build writes (every
# source, include folder and #include as the compiler is told them) against
# the layer table.
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

function(volda_subsystem name)
  cmake_parse_arguments(ARG "" "FOLDER" "DEPS;FORM_DEPS" ${ARGN})
  volda_watch_directory()
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER})
  if(NOT IS_DIRECTORY ${dir})
    message(FATAL_ERROR "volda_${name}: no folder ${ARG_FOLDER} in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  file(GLOB_RECURSE core_src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(FILTER core_src EXCLUDE REGEX "/forms/")
  set(deps ${ARG_DEPS})
  set(core_cpp ${core_src})
  list(FILTER core_cpp INCLUDE REGEX "\\.cpp$")
  if(core_cpp)
    add_library(volda_${name} STATIC ${core_src})
    target_include_directories(volda_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(volda_${name} PUBLIC ${deps})
    volda_precompile(volda_${name} CORE)
  else()
    add_library(volda_${name} INTERFACE)
    target_include_directories(volda_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(volda_${name} INTERFACE ${deps})
  endif()
  file(GLOB_RECURSE form_src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(FILTER form_src INCLUDE REGEX "/forms/")
  if(form_src)
    add_library(volda_${name}_forms STATIC ${form_src})
    target_link_libraries(volda_${name}_forms PUBLIC volda_${name} Qt6::Widgets ${ARG_FORM_DEPS})
    volda_precompile(volda_${name}_forms FORMS)
    set_property(GLOBAL PROPERTY VOLDA_TEST_LIBRARY_${name} volda_${name}_forms)
  else()
    set_property(GLOBAL PROPERTY VOLDA_TEST_LIBRARY_${name} volda_${name})
  endif()
endfunction()

# volda_subsystem_tests(<name> <folder under tests/>)
#   the test folder of subsystem <name>, linked with its forms library when
#   it has one, otherwise with its core.
function(volda_subsystem_tests name folder)
  get_property(lib GLOBAL PROPERTY VOLDA_TEST_LIBRARY_${name})
  if(NOT lib)
    message(FATAL_ERROR "tests/${folder}: no volda_subsystem(${name}) is declared")
  endif()
  volda_test_folder(${folder} LIBS ${lib})
endfunction()

# volda_test_folder(<folder under tests/> LIBS ... [APART <gtest filter>])
#   one test executable per folder; widget tests run under the offscreen
#   platform. Its cases are listed once it links (VoldaTestEntries.cmake)
#   and registered one CTest entry per test suite, each twice: in the C and
#   the pt_BR locale. A suite of more than VOLDA_TEST_MAX_CASES cases is cut
#   into several entries. The cases APART names run one entry each (once, in
#   the C locale), so CTest can run them beside the rest.
set(VOLDA_TEST_MAX_CASES 10 CACHE STRING "Most test cases in one CTest entry")
set(VOLDA_TEST_ENTRIES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/VoldaTestEntries.cmake)
function(volda_test_folder folder)
  cmake_parse_arguments(ARG "" "APART" "LIBS" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/tests/${folder})
  file(GLOB_RECURSE test_src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT test_src)
    message(FATAL_ERROR "tests/${folder} holds no test sources")
  endif()
  string(REPLACE "/" "_" tname "test_${folder}")
  add_executable(${tname} ${test_src})
  target_include_directories(${tname} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${tname} PRIVATE ${ARG_LIBS} volda_testsupport GTest::gtest)
  volda_precompile(${tname} TESTS)
  set(env "QT_QPA_PLATFORM=offscreen;VOLDA_SOURCE_DIR=${CMAKE_SOURCE_DIR};VOLDA_TEST_TEMPLATES=${CMAKE_BINARY_DIR}/tests/templates")
  set(entries ${CMAKE_CURRENT_BINARY_DIR}/${tname}_entries.cmake)
  string(REPLACE ";" "|" env_c "${env};LC_ALL=C")
  string(REPLACE ";" "|" env_pt "${env};LC_ALL=pt_BR.UTF-8;LANG=pt_BR.UTF-8")
  add_custom_command(TARGET ${tname} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXECUTABLE=$<TARGET_FILE:${tname}> -DNAME=${tname}
            -DOUTPUT=${entries} "-DAPART=${ARG_APART}" -DMAX_CASES=${VOLDA_TEST_MAX_CASES}
            "-DENV_C=${env_c}" "-DENV_PT_BR=${env_pt}" -P ${VOLDA_TEST_ENTRIES_SCRIPT}
    VERBATIM BYPRODUCTS ${entries})
  # Before the first build there is nothing to list: an entry that says so.
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${tname}_include.cmake
    "if(EXISTS [=[${entries}]=])\n"
    "  include([=[${entries}]=])\n"
    "else()\n"
    "  add_test(${tname}_NOT_BUILT ${tname}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${tname}_include.cmake)
endfunction()

# Every volda_* name a target links to (directly or in its interface) must be
# a target once the whole tree is configured; otherwise the linker would take
# it for a system library and fail far from the typo, or not at all. Run at
# the end of the top directory, so declaration order does not matter.
# The direct links of every target are also written to VOLDA_LINK_GRAPH
# (volda-links.txt in the build folder, one "target: link;link" line each,
# an ALIAS written as the target it names), and the include folders each
# adds, its own and those it hands on (-I options too), to VOLDA_INCLUDE_FOLDERS
# (volda-includes.txt, "target: folder;folder"); tests/architecture holds
# both against the layer table. Imported targets have their lines too (their
# interface links and folders), so one in between is followed like any
# helper. A project library named by its file (a link path, -lvolda_...,
# a link option) would pass the layer check unseen: configure refuses it.
set(VOLDA_LINK_GRAPH ${CMAKE_BINARY_DIR}/volda-links.txt)
set(VOLDA_INCLUDE_FOLDERS ${CMAKE_BINARY_DIR}/volda-includes.txt)

# These wrappers only say when a target or folder is used, not which: what
# is inside is the dependency.
function(volda_unwrap var item)
  set(outer "")
  while(NOT item STREQUAL outer)
    set(outer "${item}")
    string(REGEX REPLACE
      "^\\$<(LINK_ONLY|BUILD_INTERFACE|BUILD_LOCAL_INTERFACE|INSTALL_INTERFACE|COMPILE_ONLY|TARGET_NAME):(.*)>$"
      "\\2" item "${item}")
  endwhile()
  set(${var} "${item}" PARENT_SCOPE)
endfunction()

# Whether a link item or option names a library of the project by its file:
# lib volda_*.a/.so anywhere in it, -lvolda_..., or a library or object file
# inside the source or build tree.
function(volda_names_project_file var text)
  set(hit FALSE)
  if(text MATCHES "(^|[/,=: ])(lib)?volda_[A-Za-z0-9_]*\\.(a|so)([.][0-9.]*)?($|[ ,])"
     OR text MATCHES "(^|[ ,:])-l:?(lib)?volda_")
    set(hit TRUE)
  elseif(IS_ABSOLUTE "${text}" AND text MATCHES "\\.(a|so|o)([.][0-9.]*)?$")
    foreach(tree ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
      string(FIND "${text}" "${tree}/" at)
      if(at EQUAL 0)
        set(hit TRUE)
      endif()
    endforeach()
  endif()
  set(${var} ${hit} PARENT_SCOPE)
endfunction()

# Records one target (once): its lines of the two graphs and what in it the
# check refuses, in global properties volda_check_targets writes out.
function(volda_record_target t)
  get_property(done GLOBAL PROPERTY VOLDA_RECORDED)
  if("${t}" IN_LIST done)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY VOLDA_RECORDED "${t}")
  get_target_property(imported ${t} IMPORTED)
  get_target_property(links ${t} LINK_LIBRARIES)
  get_target_property(ilinks ${t} INTERFACE_LINK_LIBRARIES)
  # Links a target hands to every target that links it, directly.
  get_target_property(dlinks ${t} INTERFACE_LINK_LIBRARIES_DIRECT)
  # An imported target's files and its links of the older properties.
  set(files "")
  if(imported)
    get_target_property(configs ${t} IMPORTED_CONFIGURATIONS)
    foreach(p IMPORTED_LOCATION IMPORTED_IMPLIB IMPORTED_LINK_INTERFACE_LIBRARIES)
      foreach(suffix "" ${configs})
        if(suffix)
          string(TOUPPER "_${suffix}" suffix)
        endif()
        get_target_property(f ${t} ${p}${suffix})
        list(APPEND files ${f})
      endforeach()
    endforeach()
  endif()
  set(direct "")
  foreach(item IN LISTS links ilinks dlinks files)
    if(NOT item OR item MATCHES "-NOTFOUND$")
      continue()
    endif()
    volda_unwrap(item "${item}")
    if(item MATCHES "\\$<")
      # Qt links a target's own resource objects through one; any other
      # expression would hide a dependency from the layer check.
      if(NOT item MATCHES ":\\$<TARGET_OBJECTS:\\$<TARGET_NAME:${t}_resources_[0-9]+>>>$"
         AND (t MATCHES "^volda_" OR item MATCHES "volda_"))
        set_property(GLOBAL APPEND PROPERTY VOLDA_HIDDEN "${t} -> ${item}")
      endif()
      continue()
    endif()
    volda_names_project_file(by_file "${item}")
    if(by_file)
      set_property(GLOBAL APPEND PROPERTY VOLDA_BY_FILE "${t} links ${item}")
      continue()
    endif()
    if(item MATCHES "^volda_" AND NOT TARGET ${item})
      set_property(GLOBAL APPEND PROPERTY VOLDA_UNKNOWN "${t} -> ${item}")
    endif()
    # Another name of a target is that target: the layer check judges it.
    if(TARGET "${item}")
      get_target_property(aliased "${item}" ALIASED_TARGET)
      if(aliased)
        set(item "${aliased}")
      endif()
    endif()
    list(APPEND direct "${item}")
  endforeach()
  list(REMOVE_DUPLICATES direct)
  set_property(GLOBAL APPEND PROPERTY VOLDA_LINKED "${direct}")
  set_property(GLOBAL APPEND_STRING PROPERTY VOLDA_GRAPH_TEXT "${t}: ${direct}\n")

  foreach(p LINK_OPTIONS INTERFACE_LINK_OPTIONS STATIC_LIBRARY_OPTIONS LINK_FLAGS STATIC_LIBRARY_FLAGS)
    get_target_property(options ${t} ${p})
    foreach(o IN LISTS options)
      volda_names_project_file(by_file "${o}")
      # Qt puts the target's own resource objects in its link options too.
      if(o MATCHES ":\\$<TARGET_OBJECTS:\\$<TARGET_NAME:${t}_resources_[0-9]+>>>$")
        continue()
      endif()
      if(by_file OR (o MATCHES "\\$<" AND o MATCHES "volda_"))
        set_property(GLOBAL APPEND PROPERTY VOLDA_BY_FILE "${t} link option ${o}")
      endif()
    endforeach()
  endforeach()

  get_target_property(own ${t} INCLUDE_DIRECTORIES)
  get_target_property(handed ${t} INTERFACE_INCLUDE_DIRECTORIES)
  # A folder given as a compiler option is an include folder all the same.
  set(flagged "")
  foreach(p COMPILE_OPTIONS INTERFACE_COMPILE_OPTIONS COMPILE_FLAGS)
    get_target_property(options ${t} ${p})
    if(NOT options)
      continue()
    endif()
    string(REGEX REPLACE "(^|;)SHELL:" "\\1" options "${options}")
    string(REGEX REPLACE "(-I|-isystem|-iquote|-idirafter)[ ;]+" "\\1" options "${options}")
    string(REPLACE " " ";" options "${options}")
    foreach(o IN LISTS options)
      if(o MATCHES "^(-I|-isystem|-iquote|-idirafter)(.+)$")
        list(APPEND flagged "${CMAKE_MATCH_2}")
      endif()
    endforeach()
  endforeach()
  set(folders "")
  foreach(item IN LISTS own handed flagged)
    if(NOT item OR item MATCHES "-NOTFOUND$")
      continue()
    endif()
    volda_unwrap(item "${item}")
    if(item MATCHES "\\$<")
      # Qt's resource objects of a target take their folders from it.
      if(t MATCHES "^(.+)_resources_[0-9]+$")
        if(item STREQUAL "$<TARGET_PROPERTY:${CMAKE_MATCH_1},INCLUDE_DIRECTORIES>")
          continue()
        endif()
      endif()
      string(FIND "${item}" "${CMAKE_SOURCE_DIR}" at)
      if(NOT at EQUAL -1 OR item MATCHES "volda_")
        set_property(GLOBAL APPEND PROPERTY VOLDA_HIDDEN "${t} -> include folder ${item}")
      endif()
      continue()
    endif()
    list(APPEND folders "${item}")
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set_property(GLOBAL APPEND_STRING PROPERTY VOLDA_FOLDERS_TEXT "${t}: ${folders}\n")
endfunction()

# The imported targets of a directory can only be read from there: each
# directory that declares a subsystem records its own when it ends.
function(volda_record_imported)
  get_property(targets DIRECTORY PROPERTY IMPORTED_TARGETS)
  foreach(t ${targets})
    volda_record_target(${t})
  endforeach()
endfunction()

function(volda_watch_directory)
  get_property(armed DIRECTORY PROPERTY VOLDA_WATCHED)
  if(NOT armed)
    set_property(DIRECTORY PROPERTY VOLDA_WATCHED TRUE)
    cmake_language(DEFER CALL volda_record_imported)
  endif()
endfunction()

function(volda_check_targets)
  set(pending ${CMAKE_SOURCE_DIR})
  set(imported "")
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      volda_record_target(${t})
    endforeach()
    get_property(targets DIRECTORY ${dir} PROPERTY IMPORTED_TARGETS)
    list(APPEND imported ${targets})
  endwhile()
  volda_record_imported()
  # A GLOBAL one of another directory is read from here; any other linked
  # where no record of it could be made (a directory without a subsystem)
  # would go through unjudged.
  set(again TRUE)
  while(again)
    set(again FALSE)
    get_property(recorded GLOBAL PROPERTY VOLDA_RECORDED)
    get_property(linked GLOBAL PROPERTY VOLDA_LINKED)
    foreach(item IN LISTS linked)
      if(item IN_LIST imported AND NOT item IN_LIST recorded AND TARGET ${item})
        volda_record_target(${item})
        set(again TRUE)
      endif()
    endforeach()
  endwhile()
  foreach(item IN LISTS linked)
    if(item IN_LIST imported AND NOT item IN_LIST recorded)
      set_property(GLOBAL APPEND PROPERTY VOLDA_UNREAD "${item}")
    endif()
  endforeach()
  get_property(graph GLOBAL PROPERTY VOLDA_GRAPH_TEXT)
  get_property(folders GLOBAL PROPERTY VOLDA_FOLDERS_TEXT)
  file(WRITE ${VOLDA_LINK_GRAPH} "${graph}")
  file(WRITE ${VOLDA_INCLUDE_FOLDERS} "${folders}")
  set(refusals
    VOLDA_UNKNOWN "Unknown VOLDA targets (no add_library or volda_subsystem declares them)"
    VOLDA_HIDDEN "Generator expressions in VOLDA links or include folders (the layer check cannot see through them). Name the target or folder plainly or wrap it only in LINK_ONLY/BUILD_INTERFACE/INSTALL_INTERFACE"
    VOLDA_BY_FILE "Project libraries named by their file (the layer check cannot judge them). Link the volda_* target instead"
    VOLDA_UNREAD "Imported targets the layer check cannot read (import them in the top directory, as GLOBAL, or in a directory that declares a subsystem)")
  while(refusals)
    list(POP_FRONT refusals property title)
    get_property(found GLOBAL PROPERTY ${property})
    if(found)
      list(REMOVE_DUPLICATES found)
      list(JOIN found "\n  " text)
      message(FATAL_ERROR "${title}:\n  ${text}")
    endif()
  endwhile()
endfunction()

get_property(volda_check_armed GLOBAL PROPERTY VOLDA_CHECK_ARMED)
if(NOT volda_check_armed)
  set_property(GLOBAL PROPERTY VOLDA_CHECK_ARMED TRUE)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL volda_check_targets)
endif()
