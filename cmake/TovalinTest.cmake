# tovalin_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib... [QT])
#   One test executable registered with CTest. GoogleTest executables link
#   GTest::gtest_main; QT ones link Qt6::Test and run on the offscreen platform.
#   Every test finds the shared fixtures through TOVALIN_TEST_DATA.
function(tovalin_add_test)
  cmake_parse_arguments(T "QT" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_compile_definitions(${T_NAME} PRIVATE
    TOVALIN_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    TOVALIN_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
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

# Each file in a folder that matches the pattern becomes its own test
# executable, so a test that does not build yet only stops its own target.
function(tovalin_add_tests_from_glob)
  cmake_parse_arguments(T "QT" "PREFIX;PATTERN" "LIBS;EXTRA_SOURCES" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS ${T_PATTERN})
  foreach(f ${files})
    get_filename_component(stem ${f} NAME_WE)
    if(T_QT)
      tovalin_add_test(NAME ${T_PREFIX}_${stem} SOURCES ${f} ${T_EXTRA_SOURCES} LIBS ${T_LIBS} QT)
    else()
      tovalin_add_test(NAME ${T_PREFIX}_${stem} SOURCES ${f} ${T_EXTRA_SOURCES} LIBS ${T_LIBS})
    endif()
  endforeach()
endfunction()
