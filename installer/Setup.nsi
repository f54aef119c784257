; Zentrik Remote's installer: the program's folder into Program Files, the task that
; starts it at every logon with the highest privileges, and its Programs and
; Features entry. Over an installed copy it ends the running program the way the
; maker's service does, replaces the files, keeps the task and starts the new one.
; Built by the build (see CMakeLists.txt), which defines ZR_VERSION, ZR_DIST,
; ZR_ICON, ZR_FILES, ZR_UNINSTALLER and ZR_OUTFILE.
!include "Common.nsh"
!include MUI2.nsh
!include "${ZR_FILES}"

Name "${PRODUCT}"
OutFile "${ZR_OUTFILE}"
; An earlier install's folder is the one to update.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"

!define MUI_ICON "${ZR_ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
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
  Call ChooseLanguage
FunctionEnd

; The task's definition, in UTF-16 as the Task Scheduler reads it. At the logon of
; any user (the Users group) with that user's highest privileges, without a time
; limit, on battery too, one instance at a time, at normal priority (the default,
; 7, runs a task below normal, which would slow the answers to the buttons).
Function WriteTaskDefinition
  ${WordReplace} "$INSTDIR" "&" "&amp;" "+" $1
  ${WordReplace} "$1" "'" "&apos;" "+" $1
  FileOpen $0 "$INSTDIR\${TASK_FILE}" w
  FileWriteUTF16LE /BOM $0 '<?xml version="1.0" encoding="UTF-16"?>$\r$\n'
  FileWriteUTF16LE $0 '<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">$\r$\n'
  FileWriteUTF16LE $0 '  <RegistrationInfo>$\r$\n'
  FileWriteUTF16LE $0 '    <Author>${PUBLISHER}</Author>$\r$\n'
  FileWriteUTF16LE $0 '    <Description>Starts ${PRODUCT} at logon.</Description>$\r$\n'
  FileWriteUTF16LE $0 '  </RegistrationInfo>$\r$\n'
  FileWriteUTF16LE $0 '  <Triggers>$\r$\n'
  FileWriteUTF16LE $0 '    <LogonTrigger>$\r$\n'
  FileWriteUTF16LE $0 '      <Enabled>true</Enabled>$\r$\n'
  FileWriteUTF16LE $0 '    </LogonTrigger>$\r$\n'
  FileWriteUTF16LE $0 '  </Triggers>$\r$\n'
  FileWriteUTF16LE $0 '  <Principals>$\r$\n'
  FileWriteUTF16LE $0 '    <Principal id="Users">$\r$\n'
  FileWriteUTF16LE $0 '      <GroupId>S-1-5-32-545</GroupId>$\r$\n'
  FileWriteUTF16LE $0 '      <RunLevel>HighestAvailable</RunLevel>$\r$\n'
  FileWriteUTF16LE $0 '    </Principal>$\r$\n'
  FileWriteUTF16LE $0 '  </Principals>$\r$\n'
  FileWriteUTF16LE $0 '  <Settings>$\r$\n'
  FileWriteUTF16LE $0 '    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>$\r$\n'
  FileWriteUTF16LE $0 '    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>$\r$\n'
  FileWriteUTF16LE $0 '    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>$\r$\n'
  FileWriteUTF16LE $0 '    <ExecutionTimeLimit>PT0S</ExecutionTimeLimit>$\r$\n'
  FileWriteUTF16LE $0 '    <AllowStartOnDemand>true</AllowStartOnDemand>$\r$\n'
  FileWriteUTF16LE $0 '    <Enabled>true</Enabled>$\r$\n'
  FileWriteUTF16LE $0 '    <Priority>4</Priority>$\r$\n'
  FileWriteUTF16LE $0 '  </Settings>$\r$\n'
  FileWriteUTF16LE $0 '  <Actions Context="Users">$\r$\n'
  FileWriteUTF16LE $0 '    <Exec>$\r$\n'
  FileWriteUTF16LE $0 '      <Command>$1\${PROGRAM_EXE}</Command>$\r$\n'
  FileWriteUTF16LE $0 '      <WorkingDirectory>$1</WorkingDirectory>$\r$\n'
  FileWriteUTF16LE $0 '    </Exec>$\r$\n'
  FileWriteUTF16LE $0 '  </Actions>$\r$\n'
  FileWriteUTF16LE $0 '</Task>$\r$\n'
  FileClose $0
FunctionEnd

Section
  Call RequireAdministrator
  Call EndRunningProgram
  ; Nothing is replaced unless everything can be.
  !insertmacro ZR_CHECK_FILES
  !insertmacro CheckFileFree "$INSTDIR\${UNINSTALLER}"

  !insertmacro ZR_INSTALL_FILES
  SetOutPath "$INSTDIR"
  File "/oname=${UNINSTALLER}" "${ZR_UNINSTALLER}"

  ; The entry first, so that whatever follows can fail without leaving a copy that
  ; cannot be removed.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${ZR_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM_EXE},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  ; Made again over an earlier one (/f), so that it always names this copy.
  DetailPrint "$(ZrCreatingTask)"
  Call WriteTaskDefinition
  nsExec::Exec '"$SYSDIR\schtasks.exe" /create /tn "${TASK_NAME}" /xml "$INSTDIR\${TASK_FILE}" /f'
  Pop $0
  ${If} $0 != 0
    !insertmacro Fail "$(ZrTaskNotCreated)"
  ${EndIf}
  Call TaskRegistered
  ${If} $0 == "no"
    StrCpy $0 "-"
    !insertmacro Fail "$(ZrTaskNotCreated)"
  ${EndIf}

  ; After an interactive install, and wherever a running copy was ended, the
  ; program starts now as the task would start it; otherwise at the next logon.
  ${IfNot} ${Silent}
  ${OrIf} $EndedProgram = 1
    DetailPrint "$(ZrStartingProgram)"
    SetOutPath "$INSTDIR"
    Exec '"$INSTDIR\${PROGRAM_EXE}"'
  ${EndIf}
SectionEnd
