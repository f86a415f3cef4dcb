# Seed corpora from the forge's own data set: runs the forge into OUT/forge
# and copies each target's files into OUT/TARGET.
# The level set's text form comes from the level tools' export.
#   cmake -DFORGE=<zeltox-forge> -DLEVELS=<zeltox-levels> -DOUT=<dir> -P seed_corpora.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/forge)
execute_process(COMMAND ${FORGE} ${OUT}/forge RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the forge failed (${rc})")
endif()

# Target, then the forge's files it starts from.
set(SEEDS_picture "*.PIC;*.PAL")
set(SEEDS_font "*.FNT")
set(SEEDS_box "*.PCC")
set(SEEDS_level_set "*.LEV")
set(SEEDS_highscore "QUENDA.DAT")
set(SEEDS_voice "SCT.DAT;*.VOC")
set(SEEDS_music "*.MSD")
set(SEEDS_voc "*.VOC")
set(SEEDS_script "")
set(SEEDS_level_text "*.LEV")
foreach(t picture font box level_set highscore voice voc music script level_text)
  file(MAKE_DIRECTORY ${OUT}/${t})
  foreach(pattern IN LISTS SEEDS_${t})
    file(GLOB found ${OUT}/forge/${pattern})
    if(NOT found)
      message(FATAL_ERROR "the forge wrote no ${pattern}")
    endif()
    file(COPY ${found} DESTINATION ${OUT}/${t})
  endforeach()
endforeach()
execute_process(COMMAND ${LEVELS} export ${OUT}/forge/VIDUVI.LEV -o ${OUT}/level_text/forge.txt RESULT_VARIABLE rc
  OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the level export failed (${rc})")
endif()
message("seed corpora in ${OUT}")
