# cmake -DDATA=DIR -DPROGRAMS=FILE -DPLAY=DIR -P fill_play_folder.cmake
# Fills the play folders PLAY/terminal and PLAY/window: the program files that PROGRAMS lists
# ("flavour/FILE path" a line), the game data from DATA, and the slot files where they are
# missing: a rebuild must never empty a player's saved games.
# Relative paths count from the current folder.
foreach(arg DATA PROGRAMS PLAY)
  get_filename_component(${arg} "${${arg}}" ABSOLUTE)
endforeach()
foreach(flavour terminal window)
  file(MAKE_DIRECTORY ${PLAY}/${flavour})
endforeach()

# Replaces a file whole, by renaming a copy over it: a program running from the folder keeps its
# own file, and a build filling the same folder at the same time never leaves half a file.
function(replace_file source target)
  if(EXISTS "${target}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${source}" "${target}"
                    RESULT_VARIABLE differs)
    if(differs EQUAL 0)
      return()
    endif()
  endif()
  string(RANDOM LENGTH 8 tag)
  file(COPY_FILE "${source}" "${target}.${tag}.new")
  file(RENAME "${target}.${tag}.new" "${target}")
endfunction()

file(STRINGS ${PROGRAMS} lines)
foreach(line ${lines})
  string(FIND "${line}" " " blank)
  string(SUBSTRING "${line}" 0 ${blank} file)
  math(EXPR after "${blank} + 1")
  string(SUBSTRING "${line}" ${after} -1 executable)
  replace_file("${executable}" "${PLAY}/${file}")
endforeach()

foreach(flavour terminal window)
  set(dir ${PLAY}/${flavour})
  foreach(data VRIMDAT.TRF ZARPELO.DAT)
    replace_file("${DATA}/${data}" "${dir}/${data}")
  endforeach()
  foreach(slot GAMEA GAMEB GAMEC)
    foreach(ext SVN SAV)
      if(NOT EXISTS ${dir}/${slot}.${ext})
        # An emptied slot: one empty quoted text and CR LF.
        file(WRITE ${dir}/${slot}.${ext} "\"\"\r\n")
      endif()
    endforeach()
  endforeach()
endforeach()
