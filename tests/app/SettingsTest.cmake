# The client reads its build settings at start: the file, then a flag per key; every fault is
# one line on standard error naming the file or flag, with exit status 2.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(expect_run name expected_status expected_error)
  execute_process(COMMAND ${APP} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "${name}: exit ${status}, expected ${expected_status}\n${out}${err}")
  endif()
  if(NOT expected_error STREQUAL "")
    string(FIND "${err}" "${expected_error}" found)
    if(NOT found EQUAL 0)
      message(FATAL_ERROR "${name}: standard error was\n${err}\nexpected it to begin with\n${expected_error}")
    endif()
    string(REGEX MATCHALL "\n" lines "${err}")
    list(LENGTH lines count)
    if(NOT count EQUAL 1)
      message(FATAL_ERROR "${name}: expected one line on standard error, got\n${err}")
    endif()
  endif()
endfunction()

expect_run("the shipped settings" 0 "" --frames 1 --settings ${SETTINGS})
expect_run("an override" 0 "" --frames 1 --settings ${SETTINGS} --ApiBaseUrl http://127.0.0.1:8080)
expect_run("no file" 2 "ostrel: ${WORK}/absent.json: " --settings ${WORK}/absent.json)
file(WRITE ${WORK}/broken.json "{\"ApiBaseUrl\": ")
expect_run("not JSON" 2 "ostrel: ${WORK}/broken.json: not valid JSON" --settings ${WORK}/broken.json)
file(WRITE ${WORK}/short.json "{}")
expect_run("a key missing" 2 "ostrel: ${WORK}/short.json: key \"ApiBaseUrl\": missing" --settings ${WORK}/short.json)
expect_run("a bad flag value" 2 "ostrel: command line: --CrashReporterUser: expected ClientIdHash or TrackingId"
  --settings ${SETTINGS} --CrashReporterUser Email)
expect_run("a flag without its value" 2 "ostrel: --ApiBaseUrl: 1 required TEXT missing" --settings ${SETTINGS}
  --ApiBaseUrl)
expect_run("an unknown flag" 2 "ostrel: The following argument was not expected: --Colour" --Colour=red)
expect_run("a flag given twice" 2 "ostrel: --ApiBaseUrl: " --settings ${SETTINGS} --ApiBaseUrl http://127.0.0.1:1
  --ApiBaseUrl=http://127.0.0.1:2)
