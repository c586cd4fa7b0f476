# Converts the generated pictures to PNG and lays them out on one contact sheet.
# Called with BASE_DIR, PREVIEW_DIR, MONTAGE and MOGRIFY.
file(REMOVE_RECURSE ${PREVIEW_DIR})
file(MAKE_DIRECTORY ${PREVIEW_DIR})
file(GLOB bmps ${BASE_DIR}/textures/tex*.bmp)
file(GLOB tgas ${BASE_DIR}/textures/tex*.tga)
list(SORT bmps)
list(SORT tgas)
# The BMP and TGA slots share numbers, so each kind gets a folder of its own.
# TGA files say "bottom row first" in their descriptor; -auto-orient honours it.
file(MAKE_DIRECTORY ${PREVIEW_DIR}/bmp ${PREVIEW_DIR}/tga)
execute_process(COMMAND ${MOGRIFY} -path ${PREVIEW_DIR}/bmp -format png ${bmps} RESULT_VARIABLE rc)
if(rc EQUAL 0)
  execute_process(COMMAND ${MOGRIFY} -path ${PREVIEW_DIR}/tga -auto-orient -format png ${tgas} RESULT_VARIABLE rc)
endif()
if(NOT rc EQUAL 0)
  message(WARNING "PNG previews failed: ${rc}")
  return()
endif()
# Alpha pictures sit on a mid-dark checker so that white glyphs and faint smoke show.
execute_process(COMMAND ${MONTAGE} -auto-orient -label "%t.%e\\n%wx%h" -font DejaVu-Sans -pointsize 11
  -background "#1c1f2a" -fill "#d0d4e0" -texture pattern:checkerboard
  -geometry 160x160+6+6 -tile 8x ${bmps} ${tgas}
  ${PREVIEW_DIR}/contact_sheet.png
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(WARNING "Contact sheet failed: ${rc}")
endif()
