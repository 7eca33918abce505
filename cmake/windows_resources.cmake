# Gives a Windows program its manifest (dist/windows/vaultix.manifest: it
# takes paths of any length), its version information and, when
# VAULTIX_WINDOWS_ICON names an .ico file, its icon (scripts/windows draws
# one with dist/windows/make_icon.cpp).
function(vaultix_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  set(VAULTIX_RC_NAME ${target})
  set(VAULTIX_RC_DESCRIPTION "${description}")
  set(VAULTIX_RC_MANIFEST "${PROJECT_SOURCE_DIR}/dist/windows/vaultix.manifest")
  set(VAULTIX_RC_ICON "")
  if(VAULTIX_WINDOWS_ICON)
    set(VAULTIX_RC_ICON "1 ICON \"${VAULTIX_WINDOWS_ICON}\"")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/dist/windows/vaultix.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
