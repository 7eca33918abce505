# The installer's round under Wine, sourced by scripts/windows:
#   installer_round SETUP.EXE WINE64
# Installs silently into a folder whose parents are new, checks that a
# running copy of the program keeps the uninstaller from removing anything,
# then uninstalls and checks that the program's files, the folders the
# installer made and what Qt's file dialogs wrote are all gone. Gives
# non-zero, saying why, when any of it does not hold. Runs in the Wine
# prefix of the caller's WINEPREFIX, on the display of its DISPLAY.

installer_round() {
  local setup=$1 wine64=$2
  local top="$WINEPREFIX/drive_c/vaultix-installer-round"
  local installed="$top/new/StirpexVaultix"
  local target='C:\vaultix-installer-round\new\StirpexVaultix'
  local qt_key='HKCU\Software\QtProject\OrganizationDefaults\FileDialog'
  rm -rf "$top"

  # /D comes last and unquoted, as the installer reads it: Wine would put a
  # path with a space in quotes.
  "$wine64" "$setup" /S "/D=$target" >/dev/null 2>&1
  if [ ! -f "$installed/vaultix.exe" ] || [ ! -f "$installed/uninstall.exe" ]; then
    echo "The installer did not install into $target" >&2
    return 1
  fi

  # A copy running (the caller gives Wine a display) keeps its files. The
  # uninstaller copies itself away and runs from there: its work is waited
  # for by looking at the files.
  "$wine64" "$installed/vaultix.exe" >/dev/null 2>&1 &
  local running=$! tries
  for tries in $(seq 1 60); do
    "$wine64" tasklist 2>/dev/null | grep -qi 'vaultix.exe' && break
    sleep 1
  done
  "$wine64" "$installed/uninstall.exe" /S >/dev/null 2>&1
  sleep 10
  if [ ! -f "$installed/vaultix.exe" ]; then
    echo "The uninstaller removed the program while it ran" >&2
    kill "$running" 2>/dev/null
    return 1
  fi
  "$wine64" taskkill /f /im vaultix.exe >/dev/null 2>&1 || kill "$running" 2>/dev/null
  wait "$running" 2>/dev/null

  # What the file dialogs of a Qt program write for the user.
  "$wine64" reg add "$qt_key" /v lastVisited /t REG_SZ /d 'file:///C:/' /f >/dev/null 2>&1
  "$wine64" "$installed/uninstall.exe" /S >/dev/null 2>&1
  for tries in $(seq 1 60); do
    [ -e "$top" ] || break
    sleep 1
  done
  if [ -e "$top" ]; then
    echo "The uninstaller left $(cd "$top" && find . | head -5 | tr '\n' ' ')" >&2
    return 1
  fi
  if "$wine64" reg query "$qt_key" >/dev/null 2>&1; then
    echo "The uninstaller left the file dialog's key $qt_key" >&2
    return 1
  fi
}
