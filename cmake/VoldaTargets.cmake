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
function(volda_subsystem name)
  cmake_parse_arguments(ARG "" "FOLDER" "DEPS;FORM_DEPS" ${ARGN})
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
# an ALIAS written as the target it names), which tests/architecture holds
# against the layer table.
set(VOLDA_LINK_GRAPH ${CMAKE_BINARY_DIR}/volda-links.txt)
function(volda_check_targets)
  set(pending ${CMAKE_SOURCE_DIR})
  set(unknown "")
  set(hidden "")
  set(graph "")
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(links ${t} LINK_LIBRARIES)
      get_target_property(ilinks ${t} INTERFACE_LINK_LIBRARIES)
      # Links a target hands to every target that links it, directly.
      get_target_property(dlinks ${t} INTERFACE_LINK_LIBRARIES_DIRECT)
      set(direct "")
      foreach(item IN LISTS links ilinks dlinks)
        if(NOT item OR item MATCHES "-NOTFOUND$")
          continue()
        endif()
        # These wrappers only say when a target is linked, not which: the
        # target inside is the dependency.
        set(outer "")
        while(NOT item STREQUAL outer)
          set(outer "${item}")
          string(REGEX REPLACE
            "^\\$<(LINK_ONLY|BUILD_INTERFACE|BUILD_LOCAL_INTERFACE|INSTALL_INTERFACE|COMPILE_ONLY|TARGET_NAME):(.*)>$"
            "\\2" item "${item}")
        endwhile()
        if(item MATCHES "\\$<")
          # Qt links a target's own resource objects through one; any other
          # expression would hide a dependency from the layer check.
          if(NOT item MATCHES ":\\$<TARGET_OBJECTS:\\$<TARGET_NAME:${t}_resources_[0-9]+>>>$"
             AND (t MATCHES "^volda_" OR item MATCHES "volda_"))
            list(APPEND hidden "${t} -> ${item}")
          endif()
          continue()
        endif()
        if(item MATCHES "^volda_" AND NOT TARGET ${item})
          list(APPEND unknown "${t} -> ${item}")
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
      string(APPEND graph "${t}: ${direct}\n")
    endforeach()
  endwhile()
  file(WRITE ${VOLDA_LINK_GRAPH} "${graph}")
  if(unknown)
    list(REMOVE_DUPLICATES unknown)
    list(JOIN unknown "\n  " text)
    message(FATAL_ERROR "Unknown VOLDA targets (no add_library or volda_subsystem declares them):\n  ${text}")
  endif()
  if(hidden)
    list(REMOVE_DUPLICATES hidden)
    list(JOIN hidden "\n  " text)
    message(FATAL_ERROR "Generator expressions in VOLDA links (the layer check cannot see through them). Name"
      " the target plainly or wrap it only in LINK_ONLY/BUILD_INTERFACE/INSTALL_INTERFACE:\n  ${text}")
  endif()
endfunction()

get_property(volda_check_armed GLOBAL PROPERTY VOLDA_CHECK_ARMED)
if(NOT volda_check_armed)
  set_property(GLOBAL PROPERTY VOLDA_CHECK_ARMED TRUE)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL volda_check_targets)
endif()
