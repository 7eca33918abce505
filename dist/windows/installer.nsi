; The Windows installer of Stirpex Vaultix, made by cpack -G NSIS through
; NSIS.template.in beside it, which defines VERSION, STAGE (the folder of
; the files to install), ICON and OUTFILE (the setup program to write) and
; the macro DELETE_INSTALLED_FILES (Delete and RMDir of the installed files
; and their folders).
; It installs into Program Files, adds Start-menu entries and an
; uninstaller. The uninstaller removes only what the installer put there
; (with the folders it made, once empty, and the file dialog's memory Qt
; keeps for the program): the settings under %APPDATA%\Stirpex Software
; and every database stay. Neither replaces nor removes the program while
; a copy of it runs: each asks the user to close it first.

Unicode true
; A 64-bit installer for a 64-bit program: Windows runs it without its
; 32-bit layer, and it sees the 64-bit Program Files and registry.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Stirpex Vaultix"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\StirpexVaultix"
!define INSTALL_KEY "Software\Stirpex Software\Vaultix"
; The mutex every running program of ours holds (platform/program_presence.h).
!define RUNNING_MUTEX "StirpexVaultixRunning"
; Where Qt keeps what its file dialogs remember, for every Qt program.
!define QT_KEY "Software\QtProject\OrganizationDefaults"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${INSTALL_KEY}" "InstallFolder"
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\vaultix.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Waits, asking the user, until no program of ours runs; leaves "cancel"
; on the stack when the user gives up (a silent run gives up at once), ""
; otherwise.
!macro WAIT_FOR_CLOSED UN
Function ${UN}waitForClosed
  again:
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
  ${If} $0 = 0
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Global\${RUNNING_MUTEX}") p .r0'
  ${EndIf}
  ${If} $0 = 0
    Push ""
    Return
  ${EndIf}
  System::Call 'kernel32::CloseHandle(p r0)'
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
    "${PRODUCT} is running. Close every window of it (and its command line), then press Retry." \
    /SD IDCANCEL IDRETRY again
  Push "cancel"
FunctionEnd
!macroend
!insertmacro WAIT_FOR_CLOSED ""
!insertmacro WAIT_FOR_CLOSED "un."

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${PRODUCT} needs 64-bit Windows."
    Abort
  ${EndIf}
  SetRegView 64
  ; The Start-menu entries are every user's, as the program is.
  SetShellVarContext all
  ; A running copy, older or not, is never replaced under it.
  Call waitForClosed
  Pop $0
  ${If} $0 == "cancel"
    Abort
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
  Call un.waitForClosed
  Pop $0
  ${If} $0 == "cancel"
    Abort
  ${EndIf}
FunctionEnd

Section "Install"
  ; The folders on the way to the installation folder that are not there
  ; yet, the installation folder first: the uninstaller removes each once
  ; it is empty. Known before SetOutPath makes them; an earlier
  ; installation's, when the folder is there already.
  IfFileExists "$INSTDIR\*.*" known
    DeleteRegKey HKLM "${INSTALL_KEY}\MadeFolders"
    StrCpy $0 "$INSTDIR"
    StrCpy $1 0
    more:
      WriteRegStr HKLM "${INSTALL_KEY}\MadeFolders" "$1" "$0"
      IntOp $1 $1 + 1
      ${GetParent} "$0" $0
      StrCmp $0 "" known
      IfFileExists "$0\*.*" known more
  known:
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${INSTALL_KEY}" "InstallFolder" "$INSTDIR"

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\vaultix.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT} (sample databases).lnk" "$INSTDIR\vaultix.exe" '"$INSTDIR\examples"'
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Stirpex Software"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vaultix.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; The installed files by name (the list CPack wrote), never the whole
  ; folder: anything the user put there stays.
  !insertmacro DELETE_INSTALLED_FILES
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The folders the installer made on the way, deepest first, each only
  ; when nothing else is in it.
  StrCpy $1 0
  nextMade:
    ReadRegStr $0 HKLM "${INSTALL_KEY}\MadeFolders" "$1"
    StrCmp $0 "" madeGone
    RMDir "$0"
    IntOp $1 $1 + 1
    Goto nextMade
  madeGone:

  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT} (sample databases).lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${INSTALL_KEY}"
  DeleteRegKey /ifempty HKLM "Software\Stirpex Software"

  ; What Qt's file dialogs wrote for the program (they write it for every
  ; Qt program, and nothing keeps them from it): the user's own key.
  SetShellVarContext current
  DeleteRegKey HKCU "${QT_KEY}\FileDialog"
  DeleteRegKey /ifempty HKCU "${QT_KEY}"
  DeleteRegKey /ifempty HKCU "Software\QtProject"
SectionEnd
