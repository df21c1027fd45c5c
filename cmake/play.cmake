# The programs as a player gets them: one executable per deliverable and build, and two play
# folders (terminal and window) holding the program files under their own names, the game data
# and the slot files.
if(NOT TARGET real_backends OR NOT TARGET game_lib OR NOT TARGET slots_lib OR NOT TARGET finale_lib)
  return()
endif()

# The play folders hold the saved games, so they live outside every build folder: deleting a
# build or making a new one leaves them alone. A player's data goes under the XDG data home.
# tools/run-tests gives a fresh build a folder of its own inside it, so test builds never touch
# the player's. Without a home of its own (HOME unset, empty, relative or the root, as for a
# packager's or a service's build) there is no player's folder to guess: the build asks for one.
if(NOT DEFINED KESTRO_PLAY_DIR)
  if(IS_ABSOLUTE "$ENV{XDG_DATA_HOME}")
    set(default_play_dir "$ENV{XDG_DATA_HOME}/kestro")
  elseif(IS_ABSOLUTE "$ENV{HOME}" AND NOT "$ENV{HOME}" MATCHES "^/+$")
    set(default_play_dir "$ENV{HOME}/.local/share/kestro")
  else()
    message(FATAL_ERROR "No home folder to keep the play folders in (HOME=\"$ENV{HOME}\", "
                        "XDG_DATA_HOME=\"$ENV{XDG_DATA_HOME}\"): name them with "
                        "-DKESTRO_PLAY_DIR=DIR")
  endif()
endif()
set(KESTRO_PLAY_DIR "${default_play_dir}" CACHE PATH
    "Play folders (terminal/ and window/): the programs and the saved games")

set(programs
  "kestro-text:game/main_text.cpp:game_lib:terminal:KESTRO.TRF"
  "kestro-window:game/main_window.cpp:game_lib:window:KESTRO.TRF"
  "merivalt:slots/main_terminal.cpp:slots_lib:terminal:MERIVALT.TRF"
  "merivalt-window:slots/main_window.cpp:slots_lib:window:MERIVALT.TRF"
  "zarpelo:finale/main_terminal.cpp:finale_lib:terminal:ZARPELO.TRF"
  "zarpelo-window:finale/main_window.cpp:finale_lib:window:ZARPELO.TRF")

# Which executable becomes which program file: one line "flavour/FILE path" each, read by
# fill_play_folder.cmake.
set(program_lines)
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
  string(APPEND program_lines "${flavour}/${file} $<TARGET_FILE:${name}>\n")
endforeach()
set(KESTRO_PLAY_PROGRAMS ${CMAKE_BINARY_DIR}/play_programs.txt)
file(GENERATE OUTPUT ${KESTRO_PLAY_PROGRAMS} CONTENT "${program_lines}")

add_custom_target(play_folders ALL
  COMMAND ${CMAKE_COMMAND} -DDATA=${KESTRO_DATA_DIR} -DPROGRAMS=${KESTRO_PLAY_PROGRAMS}
          -DPLAY=${KESTRO_PLAY_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/fill_play_folder.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/fill_play_folder.cmake
  COMMENT "Play folders in ${KESTRO_PLAY_DIR}"
  VERBATIM)
add_dependencies(play_folders ${program_targets} room_data maze_data)
