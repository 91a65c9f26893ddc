# The client starts headless on its title screen and says which screen is up. The title loads the
# master data, so a content folder holds one chapter with one story; no server answers.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/content/Master)
file(WRITE ${WORK}/rows.json [=[{
  "chapter": [{"Id": 1, "CharacterId": 1, "Name": "第一章", "RoundIconPath": "", "TitleButtonIconPath": ""}],
  "sub_chapter": [{"Id": 11, "ChapterId": 1, "CommonSubChapterId": 0, "Title": "t", "SubTitle": "s"}],
  "story": [{"Id": 1, "Title": "はじまり", "ChapterId": 1, "SubChapterId": 11, "OrderNum": 1, "SheetName": "s1"}]
}]=])
execute_process(COMMAND ${MASTER} build ${WORK}/rows.json -o ${WORK}/content/Master/MasterData_1_0.bytes
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the master data: exit ${status}\n${err}")
endif()
execute_process(COMMAND ${APP} --frames 30 --settings ${SETTINGS} --content ${WORK}/content --data ${WORK}/data
    --ApiBaseUrl http://127.0.0.1:9
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit ${status}\n${out}${err}")
endif()
string(FIND "${out}" "after 30 frames (0.5 s of virtual time) the screen up is TitlePresenter" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the first screen did not come up:\n${out}${err}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "a clean start writes nothing to standard error:\n${err}")
endif()

execute_process(COMMAND ${APP} --frames 1 --settings ${SETTINGS} --content ${WORK}/absent --data ${WORK}/data
  RESULT_VARIABLE status
  ERROR_VARIABLE err)
if(NOT status EQUAL 2 OR NOT err STREQUAL "ostrel: ${WORK}/absent: no such content folder\n")
  message(FATAL_ERROR "a missing content folder: exit ${status}\n${err}")
endif()
