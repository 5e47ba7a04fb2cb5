# Each subsystem folder holds a core library (everything outside forms/) and,
# when it has a forms/ folder, a separate forms library: only the latter links
# Qt Widgets, so cores cannot grow a dependency on the user interface.
#
# volda_subsystem(<name> FOLDER <dir> [DEPS ...] [FORM_DEPS ...])
#   builds volda_<name> and, if any forms/ folder below <dir> has sources,
#   volda_<name>_forms from them.
function(volda_subsystem name)
  cmake_parse_arguments(ARG "" "FOLDER" "DEPS;FORM_DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER})
  file(GLOB_RECURSE core_src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(FILTER core_src EXCLUDE REGEX "/forms/")
  set(deps "")
  foreach(d ${ARG_DEPS})
    if(TARGET ${d} OR NOT d MATCHES "^volda_")
      list(APPEND deps ${d})
    endif()
  endforeach()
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
    set(fdeps "")
    foreach(d ${ARG_FORM_DEPS})
      if(TARGET ${d} OR NOT d MATCHES "^volda_")
        list(APPEND fdeps ${d})
      endif()
    endforeach()
    target_link_libraries(volda_${name}_forms PUBLIC volda_${name} Qt6::Widgets ${fdeps})
  endif()
endfunction()

# volda_test_folder(<folder under tests/> LIBS ...)
#   one test executable per folder, one CTest entry per executable; widget
#   tests run under the offscreen platform.
function(volda_test_folder folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/tests/${folder})
  file(GLOB_RECURSE test_src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT test_src)
    return()
  endif()
  string(REPLACE "/" "_" tname "test_${folder}")
  add_executable(${tname} ${test_src})
  target_include_directories(${tname} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${tname} PRIVATE ${ARG_LIBS} volda_testsupport GTest::gtest)
  # Run twice: nothing may depend on the process locale (dates, decimals).
  add_test(NAME ${tname} COMMAND ${tname})
  set_tests_properties(${tname} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VOLDA_SOURCE_DIR=${CMAKE_SOURCE_DIR};LC_ALL=C"
    TIMEOUT 900)
  add_test(NAME ${tname}_pt_BR COMMAND ${tname})
  set_tests_properties(${tname}_pt_BR PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VOLDA_SOURCE_DIR=${CMAKE_SOURCE_DIR};LC_ALL=pt_BR.UTF-8;LANG=pt_BR.UTF-8"
    TIMEOUT 900)
endfunction()
