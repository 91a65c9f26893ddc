# A script prints its labelled paragraphs; a speech left open is one error line with exit code 2,
# after the paragraphs read before it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/good.txt "ユウ「おはよう」\n朝。\n")
file(WRITE ${WORK}/open.txt "朝。\nユウ「まだ\n")

execute_process(COMMAND ${TOOL} good.txt WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "[ \n]" "" compact "${out}")
set(expected "[{\"label\":\"ユウ\",\"text\":\"「おはよう」\"},{\"label\":null,\"text\":\"朝。\"}]")
if(NOT result EQUAL 0 OR NOT compact STREQUAL expected)
  message(FATAL_ERROR "good.txt: exit ${result}, output ${out} ${err}")
endif()

function(expect_failure file pattern printed)
  execute_process(COMMAND ${TOOL} ${file} WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]" "" compact "${out}")
  if(NOT result EQUAL 2 OR NOT err MATCHES "${pattern}" OR NOT compact STREQUAL printed)
    message(FATAL_ERROR "${file}: exit ${result}, stdout \"${out}\", stderr \"${err}\"")
  endif()
endfunction()

expect_failure(open.txt "^ostrel-script: open.txt: speech opened at line 2 [^\n]*\n$" "[{\"label\":null,\"text\":\"朝。\"}]")
expect_failure(absent.txt "absent.txt" "")
