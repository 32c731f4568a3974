# The demo game's data: the scenario and config.xml (UTF-8 here, CP932 in the archive), the
# pictures demoart draws, the sounds demosound makes (the two system sounds go to the system
# archive), and the three archives saftool packs. The program finds them as "../data/" from its
# own folder (build/src), and scripts/play stages a copy.
set(demo_stage ${CMAKE_CURRENT_BINARY_DIR}/stage)
set(demo_data ${PROJECT_BINARY_DIR}/data)
file(GLOB demo_script_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/script/*.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/script/*.xml)

set(demo_script_outputs)
foreach(source ${demo_script_sources})
  get_filename_component(name ${source} NAME)
  set(output ${demo_stage}/script/${name})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${demo_stage}/script
    COMMAND iconv -f UTF-8 -t CP932 ${source} -o ${output}
    DEPENDS ${source}
    COMMENT "Converting the demo's ${name} to CP932" VERBATIM)
  list(APPEND demo_script_outputs ${output})
endforeach()

add_custom_command(OUTPUT ${demo_stage}/system/SYSTEM.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${demo_stage}/system ${demo_stage}/script/select ${demo_stage}/script/title
  COMMAND demoart ${demo_stage}/system ${demo_stage}/script
  DEPENDS demoart
  COMMENT "Drawing the demo's pictures" VERBATIM)

add_custom_command(OUTPUT ${demo_stage}/sound/bgm/BGM01.ogg ${demo_stage}/system/SUBMIT.WAV
    ${demo_stage}/system/CANCEL.WAV
  COMMAND ${CMAKE_COMMAND} -E make_directory ${demo_stage}/sound ${demo_stage}/system
  COMMAND demosound ${demo_stage}/sound ${demo_stage}/system
  DEPENDS demosound
  COMMENT "Making the demo's sounds" VERBATIM)

add_custom_command(OUTPUT ${demo_data}/system.saf ${demo_data}/script.saf ${demo_data}/sound.saf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${demo_data} ${demo_stage}/sound
  COMMAND saftool pack ${demo_data}/system.saf ${demo_stage}/system
  COMMAND saftool pack ${demo_data}/script.saf ${demo_stage}/script
  COMMAND saftool pack ${demo_data}/sound.saf ${demo_stage}/sound
  DEPENDS saftool ${demo_stage}/system/SYSTEM.png ${demo_stage}/sound/bgm/BGM01.ogg
    ${demo_stage}/system/SUBMIT.WAV ${demo_stage}/system/CANCEL.WAV ${demo_script_outputs}
  COMMENT "Packing the demo's archives" VERBATIM)

# The same data with the script and sound data as plain folders (script/data, script/sound) beside
# the system archive, as the program also reads it; the end-to-end runs use it.
set(demo_folders ${PROJECT_BINARY_DIR}/data-folders)
add_custom_command(OUTPUT ${demo_folders}/system.saf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${demo_folders}/script
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${demo_data}/system.saf ${demo_folders}/system.saf
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${demo_stage}/script ${demo_folders}/script/data
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${demo_stage}/sound ${demo_folders}/script/sound
  DEPENDS ${demo_data}/system.saf
  COMMENT "Linking the demo's data as plain folders" VERBATIM)

add_custom_target(demo_data ALL
  DEPENDS ${demo_data}/system.saf ${demo_data}/script.saf ${demo_data}/sound.saf ${demo_folders}/system.saf)
