# The API coverage report of the class library (tools/apicov-report.py):
# measured after every class-library build with the coverage tool and its
# reference from the shared folder beside the checkout; written to
# ${CMAKE_BINARY_DIR}/apicov/.  A checkout without them gets a note instead.
# (a worktree one folder further down finds it one level higher).
set(QOR_APICOV_DEFAULT "${CMAKE_SOURCE_DIR}/../shared/api")
if(NOT EXISTS "${QOR_APICOV_DEFAULT}/apicov.py" AND EXISTS "${CMAKE_SOURCE_DIR}/../../shared/api/apicov.py")
  set(QOR_APICOV_DEFAULT "${CMAKE_SOURCE_DIR}/../../shared/api")
endif()
if(NOT QOR_APICOV_DIR)     # -DQOR_APICOV_DIR=... names another folder
  set(QOR_APICOV_DIR "${QOR_APICOV_DEFAULT}")
endif()
set(QOR_APICOV_OUT "${CMAKE_BINARY_DIR}/apicov")
set(QOR_APICOV_INPUTS)
if(EXISTS "${QOR_APICOV_DIR}/apicov.py" AND EXISTS "${QOR_APICOV_DIR}/fp11-api.json")
  set(QOR_APICOV_INPUTS "${QOR_APICOV_DIR}/apicov.py" "${QOR_APICOV_DIR}/fp11-api.json")
else()
  message(STATUS "API coverage: no ${QOR_APICOV_DIR}/apicov.py or fp11-api.json, the report is skipped")
endif()
add_custom_command(
  OUTPUT "${QOR_APICOV_OUT}/apicov.txt"
  COMMAND ${Python3_EXECUTABLE} "${CMAKE_CURRENT_LIST_DIR}/apicov-report.py"
          "${QOR_APICOV_DIR}/apicov.py" "${QOR_APICOV_DIR}/fp11-api.json"
          "${CMAKE_CURRENT_LIST_DIR}/apicov-exclusions.txt"
          "${QOR_CLASSLIB_CLASSES_DIR}" "${QOR_APICOV_OUT}"
  DEPENDS ${QOR_CLASSLIB_TARGET} "${CMAKE_CURRENT_LIST_DIR}/apicov-report.py"
          "${CMAKE_CURRENT_LIST_DIR}/apicov-exclusions.txt" ${QOR_APICOV_INPUTS}
  COMMENT "Measuring the class library's API coverage"
  VERBATIM)
add_custom_target(qor_apicov ALL DEPENDS "${QOR_APICOV_OUT}/apicov.txt")
