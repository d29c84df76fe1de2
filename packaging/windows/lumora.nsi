# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer of Lumora, for the current user alone (no administrator): the
# program into %LOCALAPPDATA%\Programs\Lumora, a Start-menu shortcut, and an uninstaller
# that "Apps & features" lists. Both run silently with /S. Built by the CMake target
# windows_installer (packaging/windows/CMakeLists.txt), which defines:
#   PRODUCT, VERSION, VERSION_QUAD, PUBLISHER, DESCRIPTION, COPYRIGHT  the program's names
#       and version (cmake/windows-product.cmake)
#   ICON               the program's icon, also the installer's and the uninstaller's
#   OUTFILE            the installer to write
#   INSTALLED_FILES    the install tree's files, as File commands (installer-files.cmake)
#   UNINSTALLED_FILES  the same files and their folders, as Delete and RMDir commands

# 64-bit, as the program is: it runs where the program does, and Wine runs it without a
# 32-bit Windows of its own.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include MUI2.nsh
!include LogicLib.nsh
!include WordFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
# The clock's "start at login" writes its command line under this key, in a value named
# ${PRODUCT}; the installer writes none.
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define EXE "$INSTDIR\bin\lumora.exe"
!define UNINSTALLER "$INSTDIR\uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
# Installed before: the same folder again.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "${EXE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
# The program speaks Russian; the installer speaks the user's language where it has it.
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

# The installer's own file properties (the uninstaller is made from it and has them too).
VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "OriginalFilename" "lumora-${VERSION}-setup.exe"

# For this user alone: the Start menu and the folders are the user's own.
Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "${PRODUCT}" SecProgram
  !include "${INSTALLED_FILES}"
  WriteUninstaller "${UNINSTALLER}"

  # The shortcut starts the clock in its own folder (the working folder is the output path).
  SetOutPath "$INSTDIR\bin"
  CreateShortcut "${SHORTCUT}" "${EXE}" "" "${EXE}" 0 SW_SHOWNORMAL "" "${DESCRIPTION}"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "${EXE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"${UNINSTALLER}" /S'
  SectionGetSize ${SecProgram} $0  # in KiB, as EstimatedSize wants it
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

# $0: a command line. $1: 1 when it starts the installed lumora.exe (its path, in quotes or
# not, alone or before arguments; Windows' separators or Qt's, any case), else 0.
Function un.StartsInstalledProgram
  Push $2
  Push $3
  Push $4
  StrCpy $1 0
  ${un.WordReplace} $0 "/" "\" "+" $2
  StrLen $3 "${EXE}"
  StrCpy $4 $2 1
  ${If} $4 == '"'
    StrCpy $4 $2 $3 1
    IntOp $3 $3 + 1
    StrCpy $2 $2 1 $3  # what follows the path: the closing quote
    ${If} $4 == "${EXE}"
    ${AndIf} $2 == '"'
      StrCpy $1 1
    ${EndIf}
  ${Else}
    StrCpy $4 $2 $3
    StrCpy $2 $2 1 $3  # what follows the path: nothing, or a space before arguments
    ${If} $4 == "${EXE}"
      ${If} $2 == ""
      ${OrIf} $2 == " "
        StrCpy $1 1
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Pop $4
  Pop $3
  Pop $2
FunctionEnd

Section "Uninstall"
  # A login entry that would start the program taken away; another copy's is kept.
  ClearErrors
  ReadRegStr $0 HKCU "${RUN_KEY}" "${PRODUCT}"
  ${IfNot} ${Errors}
    Call un.StartsInstalledProgram
    ${If} $1 == 1
      DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
    ${EndIf}
  ${EndIf}

  Delete "${SHORTCUT}"
  # The files installed, by name, and their folders where nothing else is left in them;
  # the user's settings (%APPDATA%\lumora_v3.ini) stay.
  !include "${UNINSTALLED_FILES}"
  Delete "${UNINSTALLER}"
  RMDir "$INSTDIR"

  # Last: until the key is gone, the uninstall has not finished.
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
