; What the installer and the uninstaller share: names and settings. Their shared
; steps are in Steps.nsh, included after the languages.
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh

!define PRODUCT "Zentrik Remote"
!define PUBLISHER "Kovra"
!define PROGRAM_EXE "ZentrikRemote.exe"
!define UNINSTALLER "uninstall.exe"
; The definition registered with the Task Scheduler, kept beside the program so
; that the task can be made again by hand (schtasks /create /xml).
!define TASK_FILE "ZentrikRemoteTask.xml"
!define TASK_NAME "Zentrik Remote"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZentrikRemote"
; The program's main window, which the maker's service asks to quit with WM_USER+0
; and 'U' in wParam: it then unregisters and clears the active-profile item.
!define MAIN_WINDOW_CLASS "TFormkitForm"
!define MAIN_WINDOW_CAPTION "Zentrik Remote"
!define QUIT_MESSAGE 0x400
!define SENTINEL 0x55
!define QUIT_WAIT_MS 10000
; Exit code of a failed install or uninstall (NSIS itself uses 1 for a cancel).
!define EXIT_FAILED 2

Unicode true
ManifestSupportedOS all
RequestExecutionLevel admin
SetCompressor /SOLID lzma
InstallDir "$PROGRAMFILES32\Kovra\Zentrik Remote"

VIProductVersion "${ZR_VERSION}.0"
VIFileVersion "${ZR_VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) ${PUBLISHER}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${ZR_VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${ZR_VERSION}"
