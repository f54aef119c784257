; Zentrik Remote's uninstaller (uninstall.exe): ends a running program the way the
; maker's service does and removes the task, the files, the folder and the Programs
; and Features entry; registry values of other programs and the profile folder are
; not the program's and stay.
;
; It is a program of its own rather than NSIS's built-in uninstaller, which copies
; itself away and returns at once: this one returns when the work is done, with
; exit code 0 only on success. A running program cannot delete its own file, so its
; last step starts a copy of itself from the temporary folder (/FINISH=<process id>),
; which waits for this process to end and then removes uninstall.exe and the
; folder; Windows deletes that copy at the next restart.
; Built by the build, which defines ZR_VERSION, ZR_DIST, ZR_ICON, ZR_FILES and
; ZR_OUTFILE.
!include "Common.nsh"
!include MUI2.nsh
!include "${ZR_FILES}"

Name "${PRODUCT}"
OutFile "${ZR_OUTFILE}"
Caption "$(^UninstallCaption)"
InstallButtonText "$(^UninstallBtn)"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Uninstall"

Var FinishAfter   ; process id given with /FINISH=

!define MUI_ICON "${ZR_ICON}"
; NSIS's texts for uninstaller pages, shown on this program's pages.
!define MUI_UNWELCOMEPAGE
!define MUI_UNINSTFILESPAGE
!define MUI_UNFINISHPAGE
!define MUI_WELCOMEPAGE_TITLE "$(MUI_UNTEXT_WELCOME_INFO_TITLE)"
!define MUI_WELCOMEPAGE_TEXT "$(MUI_UNTEXT_WELCOME_INFO_TEXT)"
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_HEADER_TEXT "$(MUI_UNTEXT_UNINSTALLING_TITLE)"
!define MUI_PAGE_HEADER_SUBTEXT "$(MUI_UNTEXT_UNINSTALLING_SUBTITLE)"
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "$(MUI_UNTEXT_FINISH_TITLE)"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "$(MUI_UNTEXT_FINISH_SUBTITLE)"
!define MUI_INSTFILESPAGE_ABORTHEADER_TEXT "$(MUI_UNTEXT_ABORT_TITLE)"
!define MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT "$(MUI_UNTEXT_ABORT_SUBTITLE)"
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "$(MUI_UNTEXT_FINISH_INFO_TITLE)"
!define MUI_FINISHPAGE_TEXT "$(MUI_UNTEXT_FINISH_INFO_TEXT)"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "Spanish"
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "SimpChinese"
!include "Texts.nsh"
!include "Steps.nsh"

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/FINISH=" $FinishAfter
  ${IfNot} ${Errors}
    Call Finish
    Quit
  ${EndIf}
  ; The copy beside the program removes the program beside it.
  StrCpy $INSTDIR $EXEDIR
  Call ChooseLanguage
FunctionEnd

; The copy in the temporary folder: once the uninstaller has ended, its file and the
; emptied folders go; the copy itself goes at the next restart.
Function Finish
  SetSilent silent
  ; SYNCHRONIZE
  System::Call 'kernel32::OpenProcess(i 0x100000, i 0, i $FinishAfter) p .r0'
  ${If} $0 P<> 0
    System::Call 'kernel32::WaitForSingleObject(p r0, i -1)'
    System::Call 'kernel32::CloseHandle(p r0)'
  ${EndIf}
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  ; The maker's folder above, when no other program of the maker lives there.
  ${GetParent} "$INSTDIR" $1
  ${GetFileName} "$1" $2
  ${If} $2 == "Kovra"
    RMDir "$1"
  ${EndIf}
  Delete /REBOOTOK "$EXEPATH"
FunctionEnd

Section
  Call RequireAdministrator
  Call EndRunningProgram
  ; Nothing is removed unless everything can be.
  !insertmacro ZR_CHECK_FILES

  DetailPrint "$(ZrRemovingTask)"
  nsExec::Exec '"$SYSDIR\schtasks.exe" /delete /tn "${TASK_NAME}" /f'
  Pop $3
  ; A task that someone removed by hand is no failure; where the Task Scheduler
  ; cannot be asked, schtasks' word counts.
  Call TaskRegistered
  ${If} $0 == "yes"
    !insertmacro Fail "$(ZrTaskNotRemoved)"
  ${ElseIf} $0 == "unknown"
  ${AndIf} $3 != 0
    !insertmacro Fail "$(ZrTaskNotRemoved)"
  ${EndIf}

  !insertmacro ZR_REMOVE_FILES
  Delete "$INSTDIR\${TASK_FILE}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  System::Call 'kernel32::GetCurrentProcessId() i .r0'
  System::Call 'kernel32::GetTickCount() i .r1'
  StrCpy $2 "$TEMP\ZentrikRemoteUninstall-$0-$1.exe"
  CopyFiles /SILENT "$EXEPATH" "$2"
  Exec '"$2" /FINISH=$0 /D=$INSTDIR'
SectionEnd
