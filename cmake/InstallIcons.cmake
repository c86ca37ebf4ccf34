# Install step: the desktop's icon in the hicolor theme at 16, 32 and 48 pixels, rendered from its
# drawings (the 16-pixel one has a drawing of its own). Set by the install(CODE) before it:
# SKARN_ICON_SOURCE, SKARN_ICON_SMALL_SOURCE, SKARN_ICON_RENDERER, SKARN_ICON_THEME.
foreach(size 16 32 48)
  set(folder "$ENV{DESTDIR}${SKARN_ICON_THEME}/${size}x${size}/apps")
  file(MAKE_DIRECTORY "${folder}")
  message(STATUS "Installing: ${folder}/skarn-desktop.png")
  execute_process(COMMAND "${SKARN_ICON_RENDERER}" ${size} "${folder}/skarn-desktop.png" "${SKARN_ICON_SOURCE}"
                          "${SKARN_ICON_SMALL_SOURCE}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the ${size}-pixel icon could not be rendered")
  endif()
endforeach()
