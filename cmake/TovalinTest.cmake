# tovalin_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib... [PROGRAMS target...] [QT])
#   One test executable registered with CTest. GoogleTest executables link
#   GTest::gtest_main; QT ones link Qt6::Test and run on the offscreen platform.
#   Every test finds the shared fixtures through TOVALIN_TEST_DATA.
#   PROGRAMS: executables the test runs. Each is built before the test, and
#   its path is the compile definition <TARGET>_PATH, the target's name upper-
#   cased with '-' as '_' (tovalin-cli: TOVALIN_CLI_PATH; fccgen: FCCGEN_PATH).
function(tovalin_add_test)
  cmake_parse_arguments(T "QT" "NAME" "SOURCES;LIBS;PROGRAMS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_compile_definitions(${T_NAME} PRIVATE
    TOVALIN_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    TOVALIN_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  foreach(program ${T_PROGRAMS})
    string(TOUPPER "${program}" macro)
    string(MAKE_C_IDENTIFIER "${macro}_PATH" macro)
    target_compile_definitions(${T_NAME} PRIVATE ${macro}="$<TARGET_FILE:${program}>")
    add_dependencies(${T_NAME} ${program})
  endforeach()
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test)
    set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    find_package(GTest REQUIRED)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  endif()
endfunction()
