# Configures tiny projects built with cmake/VoldaTargets.cmake and checks
# which of them the configure step refuses, and with what message.
#   cmake -DVOLDA_SOURCE_DIR=<repo> -DWORK_DIR=<scratch> -DGENERATOR=<gen>
#         -P ConfigureChecks.cmake
# Each case: a name, the expected outcome (ok or fails), the text the output
# must hold, and the project's body (after the include). Folders a and b
# exist in every project, each with one header (INTERFACE libraries, so no
# compiler is needed); b/forms only where a case says so. A case's _graph,
# where given, is a line volda-links.txt must hold.

set(case_names
  unknown_dependency
  unknown_form_dependency
  dependency_declared_later
  missing_folder
  unknown_plain_link
  wrapped_link_seen
  wrapped_unknown_link
  conditional_link)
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
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n\n" report)
  message(FATAL_ERROR "${report}")
endif()
