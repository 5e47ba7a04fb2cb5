# Configures tiny projects built with cmake/VoldaTargets.cmake and checks
# which of them the configure step refuses, and with what message.
#   cmake -DVOLDA_SOURCE_DIR=<repo> -DWORK_DIR=<scratch> -DGENERATOR=<gen>
#         -P ConfigureChecks.cmake
# Each case: a name, the expected outcome (ok or fails), the text the output
# must hold, and the project's body (after the include). Folders a and b
# exist in every project, each with one header (INTERFACE libraries, so no
# compiler is needed); b/forms only where a case says so, and a folder sub
# with the CMakeLists.txt of a case's _sub. A case's _graph, where given,
# is a line volda-links.txt must hold; its _folders one of volda-includes.txt.

set(case_names
  unknown_dependency
  unknown_form_dependency
  dependency_declared_later
  missing_folder
  unknown_plain_link
  wrapped_link_seen
  wrapped_unknown_link
  conditional_link
  archive_path
  archive_in_tree
  library_flag
  archive_option
  option_expression
  imported_location
  imported_in_subsystem_directory
  imported_unread
  imported_global
  conditional_include_folder
  include_folders_written)
set(unknown_dependency_expect fails)
set(unknown_dependency_text "volda_a -> volda_nosuch")
set(unknown_dependency_body "volda_subsystem(a FOLDER a DEPS volda_nosuch)")

set(unknown_form_dependency_expect fails)
set(unknown_form_dependency_text "volda_b_forms -> volda_a_formz")
set(unknown_form_dependency_body
  "volda_subsystem(a FOLDER a)\nvolda_subsystem(b FOLDER b DEPS volda_a FORM_DEPS volda_a_formz)")
set(unknown_form_dependency_forms TRUE)

# A target may name one that a later line (or directory) declares.
set(dependency_declared_later_expect ok)
set(dependency_declared_later_text "Generating done")
set(dependency_declared_later_body "volda_subsystem(a FOLDER a DEPS volda_b)\nvolda_subsystem(b FOLDER b)")

set(missing_folder_expect fails)
set(missing_folder_text "volda_gone: no folder gone")
set(missing_folder_body "volda_subsystem(a FOLDER a)\nvolda_subsystem(gone FOLDER gone DEPS volda_a)")

set(unknown_plain_link_expect fails)
set(unknown_plain_link_text "tool -> volda_nosuch")
set(unknown_plain_link_body
  "volda_subsystem(a FOLDER a)\nadd_library(tool INTERFACE)\ntarget_link_libraries(tool INTERFACE volda_a volda_nosuch)")

# A link wrapped in BUILD_INTERFACE (or LINK_ONLY inside it) is still a
# dependency: the layer check sees it in the link graph.
set(wrapped_link_seen_expect ok)
set(wrapped_link_seen_text "Generating done")
set(wrapped_link_seen_body
  "volda_subsystem(a FOLDER a)\nvolda_subsystem(b FOLDER b)\ntarget_link_libraries(volda_b INTERFACE $<BUILD_INTERFACE:volda_a> $<INSTALL_INTERFACE:$<LINK_ONLY:volda_a>>)")
set(wrapped_link_seen_graph "volda_b: volda_a\n")

set(wrapped_unknown_link_expect fails)
set(wrapped_unknown_link_text "volda_b -> volda_nosuch")
set(wrapped_unknown_link_body
  "volda_subsystem(a FOLDER a)\nvolda_subsystem(b FOLDER b)\ntarget_link_libraries(volda_b INTERFACE $<BUILD_INTERFACE:volda_nosuch>)")

# Any other expression would hide what it links from the layer check.
set(conditional_link_expect fails)
set(conditional_link_text "volda_b -> \\$<\\$<CONFIG:Debug>:volda_a>")
set(conditional_link_body
  "volda_subsystem(a FOLDER a)\nvolda_subsystem(b FOLDER b)\ntarget_link_libraries(volda_b INTERFACE $<$<CONFIG:Debug>:volda_a>)")

# A project library named by its file, in a link, a link option or an
# imported target's location, is no target the layer check could judge.
set(archive_path_expect fails)
set(archive_path_text "Project libraries named by their file.*volda_b links [^\n]*/src/libvolda_a_forms.a")
set(archive_path_body
  "volda_subsystem(a FOLDER a)\nvolda_subsystem(b FOLDER b)\ntarget_link_libraries(volda_b INTERFACE \${CMAKE_BINARY_DIR}/src/libvolda_a_forms.a)")

set(archive_in_tree_expect fails)
set(archive_in_tree_text "volda_b links [^\n]*/out/libother.so")
set(archive_in_tree_body
  "volda_subsystem(a FOLDER a)\nvolda_subsystem(b FOLDER b)\ntarget_link_libraries(volda_b INTERFACE \${CMAKE_BINARY_DIR}/out/libother.so)")

set(library_flag_expect fails)
set(library_flag_text "volda_b links -lvolda_a")
set(library_flag_body
  "volda_subsystem(a FOLDER a)\nvolda_subsystem(b FOLDER b)\ntarget_link_libraries(volda_b INTERFACE -lvolda_a)")

set(archive_option_expect fails)
set(archive_option_text "volda_b link option -Wl,--whole-archive,[^\n]*/libvolda_a.a")
set(archive_option_body
  "volda_subsystem(a FOLDER a)\nvolda_subsystem(b FOLDER b)\ntarget_link_options(volda_b INTERFACE -Wl,--whole-archive,\${CMAKE_BINARY_DIR}/libvolda_a.a)")

set(option_expression_expect fails)
set(option_expression_text "volda_b link option \\$<TARGET_FILE:volda_a>")
set(option_expression_body
  "volda_subsystem(a FOLDER a)\nvolda_subsystem(b FOLDER b)\ntarget_link_options(volda_b INTERFACE $<TARGET_FILE:volda_a>)")

set(imported_location_expect fails)
set(imported_location_text "ext links [^\n]*/libvolda_a.a")
set(imported_location_body
  "volda_subsystem(a FOLDER a)\nvolda_subsystem(b FOLDER b)\nadd_library(ext STATIC IMPORTED)\nset_property(TARGET ext PROPERTY IMPORTED_LOCATION \${CMAKE_BINARY_DIR}/libvolda_a.a)\ntarget_link_libraries(volda_b INTERFACE ext)")

# An imported target is read where it is visible: in the top directory or
# one that declares a subsystem; its line carries its interface links.
set(imported_in_subsystem_directory_expect ok)
set(imported_in_subsystem_directory_text "Generating done")
set(imported_in_subsystem_directory_body "volda_subsystem(a FOLDER a)\nadd_subdirectory(sub)")
set(imported_in_subsystem_directory_sub
  "volda_subsystem(c FOLDER ../b)\nadd_library(ext INTERFACE IMPORTED)\nset_property(TARGET ext PROPERTY INTERFACE_LINK_LIBRARIES volda_a)\ntarget_link_libraries(volda_c INTERFACE ext)")
set(imported_in_subsystem_directory_graph "ext: volda_a\n")

set(imported_unread_expect fails)
set(imported_unread_text "Imported targets the layer check cannot read.*  ext")
set(imported_unread_body "volda_subsystem(a FOLDER a)\nadd_subdirectory(sub)")
set(imported_unread_sub
  "add_library(ext INTERFACE IMPORTED)\nadd_library(tool INTERFACE)\ntarget_link_libraries(tool INTERFACE ext)")

set(imported_global_expect ok)
set(imported_global_text "Generating done")
set(imported_global_body
  "volda_subsystem(a FOLDER a)\nadd_subdirectory(sub)\nadd_library(tool INTERFACE)\ntarget_link_libraries(tool INTERFACE ext)")
set(imported_global_sub
  "add_library(ext INTERFACE IMPORTED GLOBAL)\nset_property(TARGET ext PROPERTY INTERFACE_LINK_LIBRARIES volda_a)")
set(imported_global_graph "ext: volda_a\n")

set(conditional_include_folder_expect fails)
set(conditional_include_folder_text "volda_b -> include folder \\$<\\$<CONFIG:Debug>:")
set(conditional_include_folder_body
  "volda_subsystem(a FOLDER a)\nvolda_subsystem(b FOLDER b)\ntarget_include_directories(volda_b INTERFACE $<$<CONFIG:Debug>:\${CMAKE_SOURCE_DIR}/a>)")

# The include folders a target adds are written out, unwrapped, for the
# layer check.
set(include_folders_written_expect ok)
set(include_folders_written_text "Generating done")
set(include_folders_written_body
  "volda_subsystem(a FOLDER a)\nvolda_subsystem(b FOLDER b)\ntarget_include_directories(volda_b INTERFACE $<BUILD_INTERFACE:\${CMAKE_SOURCE_DIR}/a>)")
set(include_folders_written_folders "volda_b: @SRC@/src;@SRC@/a\n")

set(failures "")
foreach(name ${case_names})
  set(src ${WORK_DIR}/${name}/src)
  set(bin ${WORK_DIR}/${name}/build)
  file(REMOVE_RECURSE ${WORK_DIR}/${name})
  file(WRITE ${src}/a/A.h "#pragma once\n")
  file(WRITE ${src}/b/B.h "#pragma once\n")
  if(${name}_forms)
    file(WRITE ${src}/b/forms/BForm.h "#pragma once\n")
  endif()
  if(DEFINED ${name}_sub)
    file(WRITE ${src}/sub/CMakeLists.txt "${${name}_sub}\n")
  endif()
  file(WRITE ${src}/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.25)\nproject(check LANGUAGES NONE)\n"
    "include(${VOLDA_SOURCE_DIR}/cmake/VoldaTargets.cmake)\n"
    "${${name}_body}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${src} -B ${bin} -G ${GENERATOR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(text "${out}${err}")
  if(rc EQUAL 0)
    set(outcome ok)
  else()
    set(outcome fails)
  endif()
  if(NOT outcome STREQUAL ${name}_expect OR NOT text MATCHES "${${name}_text}")
    list(APPEND failures "${name}: expected ${${name}_expect} with \"${${name}_text}\", got ${outcome}:\n${text}")
  elseif(DEFINED ${name}_graph)
    file(READ ${bin}/volda-links.txt graph)
    string(FIND "${graph}" "${${name}_graph}" at)
    if(at EQUAL -1)
      list(APPEND failures "${name}: volda-links.txt lacks \"${${name}_graph}\":\n${graph}")
    endif()
  elseif(DEFINED ${name}_folders)
    file(READ ${bin}/volda-includes.txt folders)
    string(REPLACE "@SRC@" "${src}" line "${${name}_folders}")
    string(FIND "${folders}" "${line}" at)
    if(at EQUAL -1)
      list(APPEND failures "${name}: volda-includes.txt lacks \"${line}\":\n${folders}")
    endif()
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n\n" report)
  message(FATAL_ERROR "${report}")
endif()
