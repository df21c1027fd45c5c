# Puts the game data into both play folders, and the slot files where they are missing: a
# rebuild must never empty a player's saved games.
foreach(flavour terminal window)
  set(dir ${PLAY}/${flavour})
  file(COPY ${DATA}/VRIMDAT.TRF ${DATA}/ZARPELO.DAT DESTINATION ${dir})
  foreach(slot GAMEA GAMEB GAMEC)
    foreach(ext SVN SAV)
      if(NOT EXISTS ${dir}/${slot}.${ext})
        # An emptied slot: one empty quoted text and CR LF.
        file(WRITE ${dir}/${slot}.${ext} "\"\"\r\n")
      endif()
    endforeach()
  endforeach()
endforeach()
