# Helpers shared by the module CMakeLists files.

include(GNUInstallDirs)

# qmv_add_program(NAME [NO_INSTALL] SOURCES src... LIBS lib... [STAMP_ARGS arg...])
# Links a deliverable (a test's own program with NO_INSTALL), appends the delivered,
# unconfigured trailer to it and installs it. The program must never be stripped after this
# step: the trailer is found from the end of the file.
function(qmv_add_program name)
  cmake_parse_arguments(P "NO_INSTALL" "" "SOURCES;LIBS;STAMP_ARGS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  # The C++ runtime linked in: loading and relocating the shared one is about half of a
  # run's start-up, paid again for every file a batch converts. The sanitizer build keeps
  # the shared runtime its interceptors are made for.
  if(NOT QMV_SANITIZE)
    target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND $<TARGET_FILE:stamp_trailer> $<TARGET_FILE:${name}> ${P_STAMP_ARGS}
    COMMENT "Appending the delivered trailer to ${name}")
  add_dependencies(${name} stamp_trailer)
  if(NOT P_NO_INSTALL)
    # The install takes a copy made right after stamping: a run of the build tree's program
    # writes its settings into that file, and the installed program must still be unconfigured.
    # Installed as a plain file: install(TARGETS) may strip it or rewrite its run path, and
    # either would lose or move the trailer.
    set(delivered ${CMAKE_CURRENT_BINARY_DIR}/delivered/${name})
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/delivered
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${name}> ${delivered}
      COMMENT "Keeping the unconfigured ${name} for the install")
    install(PROGRAMS ${delivered} DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endfunction()

# qmv_add_gtest(NAME SOURCES src... LIBS lib...)
# One GoogleTest executable, registered with ctest test by test.
function(qmv_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT T_SOURCES)
    message(FATAL_ERROR "qmv_add_gtest(${name}): no test sources")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QMV_BUILD_DIR=${PROJECT_BINARY_DIR}")
endfunction()
