# Configures tiny projects built with cmake/VoldaTargets.cmake and checks
# which of them the configure step refuses, and with what message.
#   cmake -DVOLDA_SOURCE_DIR=<repo> -DWORK_DIR=<scratch> -DGENERATOR=<gen>
#         -P ConfigureChecks.cmake
# Each case: a name, the expected outcome (ok or fails), the text the output
# must hold, and the project's body (after the include). Folders a and b
# exist in every project, each with one header (INTERFACE libraries, so no
# compiler is needed); b/forms only where a case says so.

set(case_names
  unknown_dependency
  unknown_form_dependency
  dependency_declared_later
  missing_folder
  unknown_plain_link)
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
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n\n" report)
  message(FATAL_ERROR "${report}")
endif()
