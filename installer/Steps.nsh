; The steps the installer and the uninstaller share: the language choice, ending a
; running program, files in use and the scheduled task.

Var EndedProgram   ; 1 when a running program was asked to end and did

; The installer's language, chosen like the program's: the system's default
; language looked up in the program's own language index, by its full id, then
; by its primary id; English otherwise.
Function ChooseLanguage
  InitPluginsDir
  File "/oname=$PLUGINSDIR\KvMultiLang.ini" "${ZR_DIST}\LangFiles\KvMultiLang.ini"
  System::Call 'kernel32::GetSystemDefaultLangID() i .r0'
  IntFmt $1 "%04X" $0
  ReadINIStr $2 "$PLUGINSDIR\KvMultiLang.ini" "Languages" $1
  ${If} $2 == ""
    IntOp $0 $0 & 0x3FF
    IntFmt $1 "%02X" $0
    ReadINIStr $2 "$PLUGINSDIR\KvMultiLang.ini" "Languages" $1
  ${EndIf}
  ${Select} $2
    ${Case} "German"
      StrCpy $LANGUAGE ${LANG_GERMAN}
    ${Case} "French"
      StrCpy $LANGUAGE ${LANG_FRENCH}
    ${Case} "Spanish"
      StrCpy $LANGUAGE ${LANG_SPANISH}
    ${Case} "Japanese"
      StrCpy $LANGUAGE ${LANG_JAPANESE}
    ${Case} "ChineseSimplified"
      StrCpy $LANGUAGE ${LANG_SIMPCHINESE}
    ${CaseElse}
      StrCpy $LANGUAGE ${LANG_ENGLISH}
  ${EndSelect}
FunctionEnd

; Stops with `text` and the failure exit code; silent runs show no box.
!macro Fail text
  MessageBox MB_OK|MB_ICONSTOP "${text}" /SD IDOK
  SetErrorLevel ${EXIT_FAILED}
  Abort
!macroend

Function RequireAdministrator
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    !insertmacro Fail "$(ZrNeedsAdministrator)"
  ${EndIf}
FunctionEnd

; Asks a running program to end the way the maker's service does and waits for it,
; at most QUIT_WAIT_MS; one that does not end is named, and nothing is changed.
Function EndRunningProgram
  StrCpy $EndedProgram 0
  FindWindow $0 "${MAIN_WINDOW_CLASS}" "${MAIN_WINDOW_CAPTION}"
  ${If} $0 = 0
    Return
  ${EndIf}
  System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r1)'
  ; SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION
  System::Call 'kernel32::OpenProcess(i 0x101000, i 0, i r1) p .r2'
  DetailPrint "$(ZrEndingProgram)"
  System::Call 'user32::PostMessageW(p r0, i ${QUIT_MESSAGE}, p ${SENTINEL}, p 0)'
  ${If} $2 P<> 0
    System::Call 'kernel32::WaitForSingleObject(p r2, i ${QUIT_WAIT_MS}) i .r3'
    ${If} $3 <> 0
      StrCpy $4 ""
      System::Call 'kernel32::QueryFullProcessImageNameW(p r2, i 0, w .r4, *i ${NSIS_MAX_STRLEN})'
      System::Call 'kernel32::CloseHandle(p r2)'
      !insertmacro Fail "$(ZrProgramDidNotEnd)"
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r2)'
  ${Else}
    ; No access to the process: its window going away is the sign.
    StrCpy $3 0
    ${Do}
      System::Call 'user32::IsWindow(p r0) i .r5'
      ${IfThen} $5 = 0 ${|} ${Break} ${|}
      ${If} $3 >= ${QUIT_WAIT_MS}
        StrCpy $4 ""
        !insertmacro Fail "$(ZrProgramDidNotEnd)"
      ${EndIf}
      Sleep 100
      IntOp $3 $3 + 100
    ${Loop}
  ${EndIf}
  StrCpy $EndedProgram 1
FunctionEnd

; Fails when the installed file (path on the stack) cannot be opened for writing:
; another program holds it, and replacing or removing the files would stop half-way.
Function CheckFileFree
  Exch $0
  ${If} ${FileExists} $0
    ClearErrors
    FileOpen $1 $0 a
    ${If} ${Errors}
      !insertmacro Fail "$(ZrFileInUse)"
    ${EndIf}
    FileClose $1
  ${EndIf}
  Pop $0
FunctionEnd

!macro CheckFileFree path
  Push "${path}"
  Call CheckFileFree
!macroend

; Whether the Task Scheduler holds the task, asked through its own interface: $0 is
; "yes", "no" or "unknown".
Function TaskRegistered
  StrCpy $0 "unknown"
  System::Call 'ole32::CoInitialize(p 0) i .r9'
  ; CLSID_TaskScheduler, IID_ITaskService
  System::Call 'ole32::CoCreateInstance(g "{0f87369f-a4e5-4cfc-bd3e-73e6154572dd}", p 0, i 1, \
                g "{2faba4c7-4da9-4013-9697-20cc3fd40f85}", *p .r1) i .r2'
  ${If} $2 = 0
    ; Connect(four empty VARIANTs, 16 bytes each): the local machine, this user.
    System::Call '$1->10(l 0, l 0, l 0, l 0, l 0, l 0, l 0, l 0) i .r2'
    ${If} $2 = 0
      System::Call 'oleaut32::SysAllocString(w "\") p .r3'
      System::Call '$1->7(p r3, *p .r4) i .r2'  ; GetFolder
      System::Call 'oleaut32::SysFreeString(p r3)'
      ${If} $2 = 0
        System::Call 'oleaut32::SysAllocString(w "${TASK_NAME}") p .r3'
        System::Call '$4->13(p r3, *p .r5) i .r2'  ; GetTask
        System::Call 'oleaut32::SysFreeString(p r3)'
        ${If} $2 = 0
          StrCpy $0 "yes"
          System::Call '$5->2()'
        ${ElseIf} $2 = 0x80070002  ; not found
          StrCpy $0 "no"
        ${EndIf}
        System::Call '$4->2()'
      ${EndIf}
    ${EndIf}
    System::Call '$1->2()'
  ${EndIf}
  ${If} $9 >= 0
    System::Call 'ole32::CoUninitialize()'
  ${EndIf}
FunctionEnd
