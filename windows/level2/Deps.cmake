target_link_libraries(windows_level2 PUBLIC windows_orderentry)
# The X11 desktop's windows for the drag-link to other programs, where the desktop library is built.
if(TARGET platform_ui_desktop)
  cp_library(windows_level2_desktop DIRS windows/level2/desktop DEPS windows_level2_model platform_ui_desktop)
endif()
