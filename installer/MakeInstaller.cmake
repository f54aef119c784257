# Builds uninstall.exe and the installer with makensis, run by the build on every
# pass (cmake -P). The installed files are whatever build/dist holds: their list
# becomes the install and removal steps (Files.nsh), and makensis runs again only
# when a file, a script or the version changed.
#   -DMAKENSIS= -DSOURCE_DIR= -DWORK_DIR= -DDIST= -DICON= -DVERSION= -DOUTFILE=
cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${DIST} ${DIST}/*)
list(SORT files)
if(NOT files)
  message(FATAL_ERROR "nothing to install in ${DIST}")
endif()

# Folders of the installed files, each after its parent.
set(folders "")
foreach(file IN LISTS files)
  get_filename_component(folder ${file} DIRECTORY)
  while(folder AND NOT folder IN_LIST folders)
    list(APPEND folders ${folder})
    get_filename_component(folder ${folder} DIRECTORY)
  endwhile()
endforeach()
list(SORT folders)

macro(windows_path var path)
  string(REPLACE "/" "\\" ${var} "${path}")
endmacro()

set(install "!macro ZR_INSTALL_FILES\n")
set(check "!macro ZR_CHECK_FILES\n")
set(remove "!macro ZR_REMOVE_FILES\n")
set(current_folder "-")
foreach(file IN LISTS files)
  get_filename_component(folder ${file} DIRECTORY)
  windows_path(win_file ${file})
  if(NOT folder STREQUAL current_folder)
    windows_path(win_folder "${folder}")
    if(folder)
      string(APPEND install "  SetOutPath \"$INSTDIR\\${win_folder}\"\n")
    else()
      string(APPEND install "  SetOutPath \"$INSTDIR\"\n")
    endif()
    set(current_folder "${folder}")
  endif()
  string(APPEND install "  File \"${DIST}/${file}\"\n")
  string(APPEND check "  !insertmacro CheckFileFree \"$INSTDIR\\${win_file}\"\n")
  string(APPEND remove "  Delete \"$INSTDIR\\${win_file}\"\n")
endforeach()
# Deepest first; a folder that still holds something of someone else's stays.
list(REVERSE folders)
foreach(folder IN LISTS folders)
  windows_path(win_folder ${folder})
  string(APPEND remove "  RMDir \"$INSTDIR\\${win_folder}\"\n")
endforeach()
string(APPEND install "!macroend\n")
string(APPEND check "!macroend\n")
string(APPEND remove "!macroend\n")
set(files_nsh ${WORK_DIR}/Files.nsh)
file(CONFIGURE OUTPUT ${files_nsh} CONTENT "; Made by the build from build/dist.\n${install}${check}${remove}" @ONLY)

# What the two programs are made of.
set(fingerprint "${VERSION}\n")
foreach(file IN LISTS files)
  file(SHA1 ${DIST}/${file} hash)
  string(APPEND fingerprint "${hash} ${file}\n")
endforeach()
file(GLOB scripts ${SOURCE_DIR}/*.nsi ${SOURCE_DIR}/*.nsh)
foreach(file IN LISTS scripts ITEMS ${ICON} ${files_nsh})
  file(SHA1 ${file} hash)
  string(APPEND fingerprint "${hash} ${file}\n")
endforeach()
set(stamp ${WORK_DIR}/installer.fingerprint)
if(EXISTS ${stamp} AND EXISTS ${OUTFILE})
  file(READ ${stamp} previous)
  if(previous STREQUAL fingerprint)
    return()
  endif()
endif()
file(REMOVE ${stamp})

function(makensis script outfile)
  execute_process(
    COMMAND ${MAKENSIS} -V2 -WX -INPUTCHARSET UTF8 -NOCD
            -DZR_VERSION=${VERSION} -DZR_DIST=${DIST} -DZR_ICON=${ICON} -DZR_FILES=${files_nsh}
            -DZR_UNINSTALLER=${WORK_DIR}/uninstall.exe -DZR_OUTFILE=${outfile}
            ${SOURCE_DIR}/${script}
    WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    file(REMOVE ${outfile})
    message(FATAL_ERROR "makensis ${script} failed (${result})")
  endif()
endfunction()
makensis(Uninstall.nsi ${WORK_DIR}/uninstall.exe)
makensis(Setup.nsi ${OUTFILE})
file(WRITE ${stamp} "${fingerprint}")
