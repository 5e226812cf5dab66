# The event side of the platform: the loop's shared parts, timers, and the two backends.
target_sources(velmor_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/queued_media_player.cpp
)
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/headless ${CMAKE_CURRENT_BINARY_DIR}/headless)
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/sdl/CMakeLists.txt)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/sdl ${CMAKE_CURRENT_BINARY_DIR}/sdl)
endif()
