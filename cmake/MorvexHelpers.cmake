# morvex_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2 [GUI] [PG] [TIMEOUT seconds])
# One GoogleTest executable; every test case becomes a CTest test, stopped after TIMEOUT (300 s).
# GUI: runs on the offscreen platform. PG: test cases may also run against the local
# PostgreSQL server named by MORVEX_TEST_PG (they skip themselves when it is not set).
function(morvex_add_test)
    cmake_parse_arguments(T "GUI;PG" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} morvex_testsupport GTest::gtest GTest::gmock)
    # The build folder goes to the tests through the environment, not the compiler, so that
    # objects do not depend on where the clone is (ccache hits across clone folders). The test
    # programs choose the offscreen platform themselves.
    set(env "MORVEX_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}")
    # Listed when ctest runs, so the engine-parameterised cases see the PostgreSQL server the
    # test command started (MORVEX_TEST_PG) and are registered for it too.
    gtest_discover_tests(${T_NAME}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
endfunction()

