# build, dump, build again: the second file equals the first and the second dump the first,
# over rows of all fifteen tables given out of key order. Then the failure forms.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/rows.json [=[
{
 "talk_selection": [{"Id": 2, "TalkSelectionGroupId": 7, "SelectionNum": 2, "Text": "No", "UnlockStoryId": 0, "HappyValue": 0, "LoveValue": 5, "RequiredHappyValue": 0, "RequiredLoveValue": 10},
                    {"Id": 1, "TalkSelectionGroupId": 7, "SelectionNum": 1, "Text": "Yes"}],
 "background": [{"Id": 1, "AssetCode": "bg_school", "FileName": "school", "CharacterColorCode": null, "DisplayUnlockStoryId": 3}],
 "bgm": [{"Id": 1, "AssetCode": "bgm_title", "IntroAssetPath": null, "LoopAssetPath": "title_loop", "FadeinMs": 500}],
 "chapter": [{"Id": 1, "CharacterId": 10, "Name": "第一章", "RoundIconPath": "icon/1", "CharacterAssetCode": "c1", "BackgroundAssetPath": "bg/1", "TitleButtonIconPath": "", "TicketShareText": "t", "StoryShareText": "s"}],
 "character": [{"Id": 10, "AssetPrefix": "kai", "FullName": "天城 カイ", "Rgb": "255/128/0", "DefaultCharacterAssetSettingId1": 100}],
 "character_asset_setting": [{"Id": 100, "AssetCode": "kai_normal", "FullAssetCode": "kai_full", "FaceAssetCode": "kai_face", "EyeAssetCode": "", "FacePosX": 1.5, "FacePosY": -2, "SpeakerNames": "カイ,天城", "CharacterName": "カイ"}],
 "character_introduction": [{"Id": 1, "CharacterId": 10, "TalkCharacterId": 10, "Type": 1, "HappyMaxRequired": true, "LoveMaxRequired": false, "Text": "Hello"}],
 "dictionary_word": [{"Id": 1, "Value": "魔法", "Ruby": "まほう", "Description": "magic\\n"}],
 "se": [{"Id": 1, "AssetCode": "se_tap", "AssetPath": "tap", "IsLoop": false}],
 "still": [{"Id": 1, "FilePath": "Stills/one", "UnlockStoryId": 3}],
 "story": [{"Id": 2, "Title": "Two", "ChapterId": 1, "SubChapterId": 1, "SheetName": "sheet_2"}, {"Id": 1, "Title": "One", "ChapterId": 1, "SubChapterId": 1, "SheetName": "sheet_1", "FinishAnimation": "finish"}],
 "story_dictionary_word_relation": [{"StoryId": 6, "DictionaryWordId": 12}, {"StoryId": 5, "DictionaryWordId": 11}],
 "story_field_animation": [{"Id": 1, "ScriptCode": "shake", "AnimationName": "Shake", "AnimationController": "Field", "IsLoop": true, "FadeInCharacter": false, "FadeInCharacterIndex": 0, "FadeOutCharacter": true, "FadeOutCharacterIndex": 1}],
 "story_particle_effect": [{"Id": 1, "ScriptCode": "sakura", "AssetPath": "Sakura"}],
 "sub_chapter": [{"Id": 1, "ChapterId": 1, "CommonSubChapterId": 0, "Title": "Part 1", "SubTitle": "Spring", "FirstStoryId": 1, "LastStoryId": 2}]
}
]=])

function(run expected_exit)
  execute_process(COMMAND ${TOOL} ${ARGN} WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL expected_exit)
    message(FATAL_ERROR "${ARGN}: exit ${result}, expected ${expected_exit}: ${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run(0 build rows.json -o first.bytes)
run(0 dump first.bytes)
file(WRITE ${WORK}/dumped.json "${out}")
set(first_dump "${out}")
run(0 build dumped.json -o second.bytes)
run(0 dump second.bytes)
if(NOT out STREQUAL first_dump)
  message(FATAL_ERROR "second dump differs:\n${first_dump}\n---\n${out}")
endif()
file(SHA256 ${WORK}/first.bytes first_hash)
file(SHA256 ${WORK}/second.bytes second_hash)
if(NOT first_hash STREQUAL second_hash)
  message(FATAL_ERROR "rebuilt file differs")
endif()
foreach(table background bgm chapter character character_asset_setting character_introduction
    dictionary_word se still story story_dictionary_word_relation story_field_animation
    story_particle_effect sub_chapter talk_selection)
  string(FIND "${first_dump}" "\"${table}\": [\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "dump lacks a non-empty ${table}")
  endif()
endforeach()
run(0 validate first.bytes)

# Bad input: exit 2, one line naming the file, no output file.
file(WRITE ${WORK}/typo.json [=[{"bgm": [{"Idd": 1}]}]=])
run(2 build typo.json -o typo.bytes)
if(EXISTS ${WORK}/typo.bytes OR NOT err MATCHES "typo.json: .*Idd")
  message(FATAL_ERROR "bad rows: ${err}")
endif()
file(WRITE ${WORK}/far.json [=[{"character_asset_setting": [{"Id": 1, "FacePosX": 1e300}]}]=])
run(2 build far.json -o far.bytes)
if(EXISTS ${WORK}/far.bytes OR NOT err MATCHES "^ostrel-master: far.json: [^\n]*FacePosX[^\n]*32-bit float\n$")
  message(FATAL_ERROR "float out of range: ${err}")
endif()
file(WRITE ${WORK}/text.bytes "not master data")
run(2 dump text.bytes)
if(NOT err MATCHES "^ostrel-master: text.bytes: [^\n]*\n$")
  message(FATAL_ERROR "bad file: ${err}")
endif()

file(WRITE ${WORK}/duplicate.json [=[{"se": [{"Id": 1, "AssetCode": "a"}, {"Id": 1, "AssetCode": "b"}]}]=])
run(0 build duplicate.json -o duplicate.bytes)
run(1 validate duplicate.bytes)
if(NOT out STREQUAL "Ostrel.MasterSe: Unique failed: Id, value = 1\n")
  message(FATAL_ERROR "validate: ${out}")
endif()
