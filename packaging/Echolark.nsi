; The per-user installer of Echolark, built by scripts/package.sh:
;   makensis -DVERSION=3.40 -DVERSION_MAJOR=3 -DVERSION_MINOR=40 -DSTAGE=<folder> -DICON=<.ico>
;            -DOUTFILE=<setup.exe> Echolark.nsi
; VERSION is read by the script from the program's version information, never written here.
; Installs without administrator rights into the user's own programs folder, so the program's
; folder (the default home of the sound database and the catch log) is writable.

!ifndef VERSION | VERSION_MAJOR | VERSION_MINOR | STAGE | ICON | OUTFILE
  !error "VERSION, VERSION_MAJOR, VERSION_MINOR, STAGE, ICON and OUTFILE must be given with -D"
!endif

; The program is a 64-bit one, and so is its installer.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define PRODUCT "Echolark"
!define EXE "Elark32.exe"
!define PUBLISHER "the Echolark authors"
!define WEB "https://echolark.example.org/"
!define UNINSTALLER "Uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; The program holds this mutex from its start to its end (its refusal of a second copy).
!define RUNNING_MUTEX "Local\Elark32.SingleCopy.SingleInstance"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An upgrade goes where the installed release is.
InstallDirRegKey HKCU "${UNINST_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION_MAJOR}.${VERSION_MINOR}.0.0"
VIFileVersion "${VERSION_MAJOR}.${VERSION_MINOR}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}."

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; The program's own pictures (tools/art/make-art.sh), never the installer tool's stock ones.
!define MUI_WELCOMEFINISHPAGE_BITMAP "${__FILEDIR__}\installer-side.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${__FILEDIR__}\installer-side.bmp"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${__FILEDIR__}\installer-header.bmp"
!define MUI_HEADERIMAGE_UNBITMAP "${__FILEDIR__}\installer-header.bmp"
!define MUI_ABORTWARNING
!define MUI_ABORTWARNING_TEXT "Stop installing ${PRODUCT}?"

; The program's wording on each page.
!define MUI_WELCOMEPAGE_TITLE "Welcome to ${PRODUCT} ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "${PRODUCT} plays your sounds into mIRC's channels, catches the sounds others play that you lack, and keeps your collection in order.$\r$\n$\r$\nIt installs for you alone, without administrator rights. Installing over an earlier release keeps your settings and your sound database.$\r$\n$\r$\nIf ${PRODUCT} is running, close it (its toolbar window) first.$\r$\n$\r$\nClick Next to go on."
!define MUI_DIRECTORYPAGE_TEXT_TOP "${PRODUCT} goes into the folder below. Its sound database and catch log are kept beside the program unless you choose other places later, so take a folder you may write to (not $\"Program Files$\")."
!define MUI_FINISHPAGE_TITLE "${PRODUCT} is ready"
!define MUI_FINISHPAGE_TEXT "${PRODUCT} ${VERSION} is installed, with an entry in the Start menu. At its first start the Quick Start Wizard sets it up with you."
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show the README"
!define MUI_UNABORTWARNING
!define MUI_UNABORTWARNING_TEXT "Stop removing ${PRODUCT}?"

; A page's own texts are defined just before it: each page takes and forgets them.
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_HEADER_TEXT "Where ${PRODUCT} goes"
!define MUI_PAGE_HEADER_SUBTEXT "Choose the folder for ${PRODUCT} ${VERSION}."
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_HEADER_TEXT "Installing ${PRODUCT}"
!define MUI_PAGE_HEADER_SUBTEXT "The program, its help and its Start-menu entry are put in place."
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!define MUI_PAGE_HEADER_TEXT "Remove ${PRODUCT}"
!define MUI_PAGE_HEADER_SUBTEXT "Remove ${PRODUCT} ${VERSION} from this computer."
!define MUI_UNCONFIRMPAGE_TEXT_TOP "The program, its help, its Start-menu entry and its uninstall entry are removed from the folder below. Your settings, sound database, catch log and notes are kept."
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_PAGE_HEADER_TEXT "Removing ${PRODUCT}"
!define MUI_PAGE_HEADER_SUBTEXT "Your settings, sound database, catch log and notes are kept."
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "${PRODUCT} is removed"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "Your settings, sound database, catch log and notes are kept."
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The program's files: the one list that is installed, counted and removed. The user's
; database (Elark32.sdb), catch log (Elark32.cat) and notes (Elark32.txt) are not on it.
; The help's pages in help\ (for a browser where the help viewer cannot show them) are
; installed, counted and removed beside them.
!macro ProgramFiles Op
  !insertmacro ${Op} "Elark32.exe"
  !insertmacro ${Op} "Elark32.chm"
  !insertmacro ${Op} "README.txt"
  !insertmacro ${Op} "LICENSE.txt"
  !insertmacro ${Op} "THIRD-PARTY-NOTICES.txt"
!macroend
!macro InstallFile Name
  File "${STAGE}\${Name}"
!macroend
!macro CountFile Name
  ${GetSize} "$INSTDIR" "/M=${Name} /S=0B /G=0" $1 $2 $3
  IntOp $0 $0 + $1
!macroend
!macro RemoveFile Name
  Delete "$INSTDIR\${Name}"
!macroend

; Waits while the program runs: the user closes it and retries, or cancels. A silent run
; cannot ask, so it stops with exit code 2 and changes nothing.
!macro WaitWhileRunning Un Action
  Function ${Un}WaitWhileRunning
    Push $0
    retry:
      System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
      ${If} $0 P<> 0
        System::Call 'kernel32::CloseHandle(p r0)'
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is running.$\r$\n$\r$\nClose ${PRODUCT} (its toolbar window), then click Retry to ${Action}, or click Cancel to stop." /SD IDCANCEL IDRETRY retry
        SetErrorLevel 2
        Quit
      ${EndIf}
    Pop $0
  FunctionEnd
!macroend
!insertmacro WaitWhileRunning "" "go on with the installation"
!insertmacro WaitWhileRunning "un." "remove it"

Function .onInit
  Call WaitWhileRunning
FunctionEnd

Section "${PRODUCT}" SecProgram
  SectionIn RO
  Call WaitWhileRunning
  SetOutPath "$INSTDIR"
  !insertmacro ProgramFiles InstallFile
  SetOutPath "$INSTDIR\help"
  File "${STAGE}\help\*.htm"
  File "${STAGE}\help\*.css"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  SetShellVarContext current
  CreateShortCut "${SHORTCUT}" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0 SW_SHOWNORMAL "" "Sound player and organiser for mIRC"

  WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegDWORD HKCU "${UNINST_KEY}" "VersionMajor" ${VERSION_MAJOR}
  WriteRegDWORD HKCU "${UNINST_KEY}" "VersionMinor" ${VERSION_MINOR}
  WriteRegStr HKCU "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINST_KEY}" "URLInfoAbout" "${WEB}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
  ; The size of what was installed (the program's files and the uninstaller), in KB.
  StrCpy $0 0
  !insertmacro ProgramFiles CountFile
  !insertmacro CountFile "${UNINSTALLER}"
  ${GetSize} "$INSTDIR\help" "/S=0B /G=0" $1 $2 $3
  IntOp $0 $0 + $1
  IntOp $0 $0 + 1023
  IntOp $0 $0 / 1024
  WriteRegDWORD HKCU "${UNINST_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  Call un.WaitWhileRunning
FunctionEnd

Section "Uninstall"
  Call un.WaitWhileRunning
  !insertmacro ProgramFiles RemoveFile
  Delete "$INSTDIR\help\*.htm"
  Delete "$INSTDIR\help\*.css"
  RMDir "$INSTDIR\help"
  Delete "$INSTDIR\${UNINSTALLER}"
  SetShellVarContext current
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINST_KEY}"
  ; Only an empty folder goes: the user's database, catch log and notes stay where they are,
  ; and so do the settings under HKCU\Software\Echolark.
  RMDir "$INSTDIR"
SectionEnd
