# The core's unit tests built for the web (scripts/web.sh --tests) and run under node:
# GoogleTest from Debian's source (googletest), each test program a node script.
# Included by the root CMakeLists.txt in the Emscripten build. The tests of io's disk
# files (PosixFiles, ReplacingFiles, Signals) are left out when they run (ctest -E in
# scripts/web.sh): they test the POSIX calls of the native build, with Linux's error
# numbers, signals and a real directory, none of which a page has (the page's files
# are hosts/web's own, tested in both builds); the few other tests left out there say
# why beside the list.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set(GTest_FOUND TRUE)
include(GoogleTest)
# Node 20 runs this Emscripten's output only without its own fetch.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node --no-experimental-fetch)
add_link_options(-sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)

# After the folders: what the web's C library lacks, for the test programs that link
# the native file code, and the machine's disk for the SFNT tests, which read a face of
# fonts-dejavu-core (node's own files in place of Emscripten's in-memory ones).
function(fb_web_tests_after_folders)
  target_sources(io_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/web/posix_stubs.cpp)
  target_link_options(fontfile_tests PRIVATE -sNODERAWFS=1)
endfunction()
