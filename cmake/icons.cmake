# The icons, cut at build time from a run of the program itself
# (tools/icongen.cpp): the hicolor PNGs and the window icon's pixels.
add_executable(icongen tools/icongen.cpp)
target_link_libraries(icongen PRIVATE vorlix_core vorlix_png)

set(VORLIX_ICON_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(VORLIX_ICON_SIZES 16 22 24 32 48 64 128 256)
set(icon_pngs)
foreach(size IN LISTS VORLIX_ICON_SIZES)
  list(APPEND icon_pngs ${VORLIX_ICON_DIR}/hicolor/${size}x${size}/apps/vorlix.png)
endforeach()
set(app_icon_cpp ${CMAKE_CURRENT_BINARY_DIR}/generated/app_icon.cpp)
add_custom_command(
  OUTPUT ${app_icon_cpp} ${icon_pngs} ${VORLIX_ICON_DIR}/spiral-run.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND icongen ${VORLIX_ICON_DIR} ${app_icon_cpp}
  DEPENDS icongen
  COMMENT "Cutting the icons from the program's own spiral")
add_custom_target(vorlix_icons ALL DEPENDS ${icon_pngs})

# The window icon (display/window/app_icon.h), for the window display to link.
add_library(vorlix_app_icon STATIC ${app_icon_cpp})
target_include_directories(vorlix_app_icon PUBLIC src)
set_target_properties(vorlix_app_icon PROPERTIES POSITION_INDEPENDENT_CODE ON)  # it goes into the window module
