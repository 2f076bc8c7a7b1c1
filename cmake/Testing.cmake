# GoogleTest: the host's for the native build; for the Windows build compiled
# from the source that Debian's googletest package installs.
if(WIN32)
  set(QUORBEL_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source for cross builds")
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${QUORBEL_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Newer GoogleTest sources make these aliases themselves.
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest_main ALIAS gtest_main)
    add_library(GTest::gmock ALIAS gmock)
  endif()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# Every test holds whatever ran before it in the same process: each program
# also runs as one process, its tests in a random order, three times over
# (the order's seed is printed first, for --gtest_random_seed).
set(QUORBEL_GTEST_ANY_ORDER --gtest_shuffle --gtest_repeat=3)

# quorbel_add_gtest(name SOURCES...): one test program; natively each test
# case is its own ctest entry and the program in any order one more; under
# Wine the program in any order is its one entry (each Wine start costs
# seconds).
# Each one has a deadline for every test (tests/support/test_deadline.cpp).
function(quorbel_add_gtest name)
  add_executable(${name} ${ARGN} ${PROJECT_SOURCE_DIR}/tests/support/test_deadline.cpp)
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock)
  if(WIN32)
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no ${QUORBEL_GTEST_ANY_ORDER})
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
  else()
    # Headless: the test presets set SDL_VIDEODRIVER=offscreen and
    # SDL_AUDIODRIVER=dummy for every test.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
    # In a folder of its own: the files a test writes are named after the
    # test, and the same test may run meanwhile in a process of its own.
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${name}.any_order)
    file(MAKE_DIRECTORY ${folder})
    add_test(NAME ${name}.any_order COMMAND ${name} ${QUORBEL_GTEST_ANY_ORDER})
    set_tests_properties(${name}.any_order PROPERTIES TIMEOUT 900 WORKING_DIRECTORY ${folder})
  endif()
endfunction()
