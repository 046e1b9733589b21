cmake_minimum_required(VERSION 3.25)
# Installs the build into a fresh prefix and checks the layout the running client reads: the executable
# with its library search path, the decoder library and the media devices module, the product edition,
# the sounds and the translations; then lets the installed layout's setLang find its translation.
# Run by ctest with
#   -DBUILD_DIR=<build tree> -DPREFIX=<empty folder> -DAPP_TESTS=<app test executable>
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(share ${PREFIX}/share/ostrelpalvek)
set(expected bin/palvek lib/ostrelpalvek/libffmpeg_palvek.so lib/ostrelpalvek/libpalvek_devices.so
    share/ostrelpalvek/palvek.alpha.ini)
foreach(sound mychat online roomEnter applause)
    list(APPEND expected share/ostrelpalvek/Resources/${sound}.wav)
endforeach()
foreach(code zh zh_zho cs nl fr de el hu id it ja ko pl pt ru es th vi)
    list(APPEND expected share/ostrelpalvek/Resources/palvek_${code}.qm)
endforeach()
foreach(f ${expected})
    if(NOT EXISTS ${PREFIX}/${f})
        message(FATAL_ERROR "missing from the installed layout: ${f}")
    endif()
endforeach()

execute_process(COMMAND readelf -d ${PREFIX}/bin/palvek OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT dynamic MATCHES "RUNPATH[^\n]*\\[\\$ORIGIN/\\.\\./lib/ostrelpalvek\\]")
    message(FATAL_ERROR "bin/palvek lacks RUNPATH $ORIGIN/../lib/ostrelpalvek:\n${dynamic}")
endif()
# Qt Multimedia comes with the devices module, loaded on first need.
if(dynamic MATCHES "NEEDED[^\n]*libQt5Multimedia")
    message(FATAL_ERROR "bin/palvek links Qt Multimedia itself:\n${dynamic}")
endif()

file(STRINGS ${share}/palvek.alpha.ini edition)
if(NOT "ProductName=Palvek" IN_LIST edition OR NOT "CompanyName=Ostrel" IN_LIST edition)
    message(FATAL_ERROR "the installed edition is not the product's: ${edition}")
endif()
foreach(line ${edition})
    if(line MATCHES "^IMServer")
        message(FATAL_ERROR "the installed edition names a manager host: ${line}")
    endif()
endforeach()

execute_process(COMMAND ${APP_TESTS} --gtest_also_run_disabled_tests
        --gtest_filter=InstalledLayout.DISABLED_SetLangFindsItsTranslationThere
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR NOT out MATCHES "1 test")
    message(FATAL_ERROR "setLang in the installed layout:\n${out}")
endif()
