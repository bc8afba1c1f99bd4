# Tests of the Windows build: one Wine session (a 32-bit prefix in the build tree, a display and a
# persistent wineserver) for the whole run, and the export tables.
set(WARLOOM_WINE_SESSION ${CMAKE_CURRENT_LIST_DIR}/wine_session.sh)
add_test(NAME wine_session_start COMMAND ${WARLOOM_WINE_SESSION} start)
add_test(NAME wine_session_stop COMMAND ${WARLOOM_WINE_SESSION} stop)
set_tests_properties(wine_session_start PROPERTIES LABELS windows FIXTURES_SETUP wine_prefix TIMEOUT 300)
set_tests_properties(wine_session_stop PROPERTIES LABELS windows FIXTURES_CLEANUP wine_prefix)

find_program(WARLOOM_OBJDUMP NAMES i686-w64-mingw32-objdump objdump REQUIRED)
add_test(NAME warloom_exports
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_exports.sh ${WARLOOM_OBJDUMP} $<TARGET_FILE:warloom>
                 ${CMAKE_CURRENT_LIST_DIR}/warloom_exports.txt)
set_tests_properties(warloom_exports PROPERTIES LABELS windows)
add_test(NAME ostrel_exports
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_exports.sh ${WARLOOM_OBJDUMP} $<TARGET_FILE:ostrel>
                 ${CMAKE_CURRENT_LIST_DIR}/ostrel_exports.txt)
set_tests_properties(ostrel_exports PROPERTIES LABELS windows)

# ostrel.dll on the system's DirectSound: a host plays generated tunes through the nine exports, the
# sound device writes into a WAV file, and a checker measures what was played.
add_executable(ostrel_host ${CMAKE_CURRENT_LIST_DIR}/ostrel_host.cpp ${CMAKE_CURRENT_LIST_DIR}/recording_sound.cpp
                           ${PROJECT_SOURCE_DIR}/tools/ostrel_vorbis_writer.cpp)
target_include_directories(ostrel_host PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrel_host PRIVATE ostrel PkgConfig::VORBISENC dsound)
warloom_warnings(ostrel_host)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME ostrel_sound
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/ostrel_sound.sh $<TARGET_FILE:ostrel_host>
                 ${CMAKE_CURRENT_LIST_DIR}/check_capture.py ${CMAKE_BINARY_DIR}/ostrel_sound)
set_tests_properties(ostrel_sound PROPERTIES LABELS windows FIXTURES_REQUIRED wine_prefix)
# The checker itself, on made-up captures: it must fail every capture that does not hold the tunes.
add_test(NAME ostrel_capture_checker
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_capture_test.py
                 ${CMAKE_CURRENT_LIST_DIR}/check_capture.py)
set_tests_properties(ostrel_capture_checker PROPERTIES LABELS windows)

include(${CMAKE_CURRENT_LIST_DIR}/launcher_tests.cmake OPTIONAL)

# The sandbox on the Windows build: every example scenario gives the same events as the native sandbox.
set(WARLOOM_NATIVE_SANDBOX ${PROJECT_SOURCE_DIR}/build/native/tools/sandbox/warloom-sandbox
    CACHE FILEPATH "The native sandbox whose events the Windows one must repeat")
add_test(NAME sandbox_same_events
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/sandbox_same_events.sh ${WARLOOM_NATIVE_SANDBOX}
                 $<TARGET_FILE:warloom-sandbox> ${PROJECT_SOURCE_DIR}/examples/scenarios ${CMAKE_BINARY_DIR}/sandbox_events)
set_tests_properties(sandbox_same_events PROPERTIES LABELS windows FIXTURES_REQUIRED wine_prefix TIMEOUT 900)
