# Renders the program's icon drawing (packaging/icon.svg) at SIZE by SIZE pixels into the
# current build folder's icons/, at build time, and puts the PNG's path in OUT. Both
# front-ends build their icon resources from these renderings.
function(ntpclock_icon_png size out)
  set(source ${PROJECT_SOURCE_DIR}/packaging/icon.svg)
  set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/ntpclock-${size}.png)
  add_custom_command(OUTPUT ${png}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons
                     COMMAND rsvg-convert --width ${size} --height ${size} --output ${png} ${source}
                     DEPENDS ${source}
                     COMMENT "Rendering the icon at ${size}x${size}"
                     VERBATIM)
  set(${out} ${png} PARENT_SCOPE)
endfunction()
