# Sheet to scenario file and back: the story id comes from the sheet name, glossary words are tagged.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/rows.json [=[{
  "dictionary_word": [{"Id": 1, "Value": "魔法", "Ruby": "まほう", "Description": "spell"}],
  "story": [{"Id": 101, "SheetName": "chapter1_01"}]
}]=])
file(WRITE ${WORK}/chapter1_01.csv "id,speaker,message\r\n1,ユウ,\"魔法だ, ね\"\r\n")

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "${ARGN}: exit ${result}: ${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run(${MASTER_TOOL} build rows.json -o master.bytes)
run(${TOOL} import chapter1_01.csv --master master.bytes -o 101.bytes)
run(${TOOL} dump 101.bytes)
foreach(expected
    [=["id": 101]=]
    [=["message": "<ruby=まほう>魔法</ruby>だ, ね"]=]
    [=["log_message": "<ruby=まほう><link=1><color=#fff958>魔法</color></link></ruby>だ, ね"]=]
    [=["character_center": "null"]=]
    [=["after_tap_effect": "Fadein"]=])
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "dump lacks ${expected}:\n${out}")
  endif()
endforeach()

file(GLOB temporaries ${WORK}/*.tmp-*)
if(temporaries)
  message(FATAL_ERROR "temporary files left behind: ${temporaries}")
endif()
