# The programs as a player gets them: one executable per deliverable and build, and two play
# folders (terminal and window) holding the program files under their own names, the game data
# and the slot files.
if(NOT TARGET real_backends OR NOT TARGET game_lib OR NOT TARGET slots_lib OR NOT TARGET finale_lib)
  return()
endif()

set(programs
  "kestro-text:game/main_text.cpp:game_lib:terminal:KESTRO.TRF"
  "kestro-window:game/main_window.cpp:game_lib:window:KESTRO.TRF"
  "merivalt:slots/main_terminal.cpp:slots_lib:terminal:MERIVALT.TRF"
  "merivalt-window:slots/main_window.cpp:slots_lib:window:MERIVALT.TRF"
  "zarpelo:finale/main_terminal.cpp:finale_lib:terminal:ZARPELO.TRF"
  "zarpelo-window:finale/main_window.cpp:finale_lib:window:ZARPELO.TRF")

set(KESTRO_PLAY_DIR ${CMAKE_BINARY_DIR}/play CACHE INTERNAL "")
set(copy_commands)
set(program_targets)
foreach(entry ${programs})
  string(REPLACE ":" ";" entry ${entry})
  list(GET entry 0 name)
  list(GET entry 1 source)
  list(GET entry 2 lib)
  list(GET entry 3 flavour)
  list(GET entry 4 file)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/${source})
  target_link_libraries(${name} PRIVATE ${lib} real_backends)
  list(APPEND program_targets ${name})
  list(APPEND copy_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different
       $<TARGET_FILE:${name}> ${KESTRO_PLAY_DIR}/${flavour}/${file})
endforeach()

add_custom_target(play_folders ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KESTRO_PLAY_DIR}/terminal ${KESTRO_PLAY_DIR}/window
  ${copy_commands}
  COMMAND ${CMAKE_COMMAND} -DDATA=${KESTRO_DATA_DIR} -DPLAY=${KESTRO_PLAY_DIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/fill_play_folder.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/fill_play_folder.cmake
  COMMENT "Play folders in ${KESTRO_PLAY_DIR}"
  VERBATIM)
add_dependencies(play_folders ${program_targets} room_data maze_data)
