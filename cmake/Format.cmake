# `cmake --build --preset test --target format` formats every C++ file of the tree (.cpp and .h, and
# nothing else: clang-format takes any other file for C++ and mangles it, as it once did
# docs/NOTATION.md); `--target check-format` fails when one of those files is not formatted.
find_program(CLANG_FORMAT NAMES clang-format clang-format-14)
if(CLANG_FORMAT)
  set(VORNELLA_FORMAT_FILES)
  foreach(folder src app tests bench fuzz)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    list(APPEND VORNELLA_FORMAT_FILES ${found})
  endforeach()
  list(FILTER VORNELLA_FORMAT_FILES INCLUDE REGEX "\\.(cpp|h)$")
  add_custom_target(format COMMAND ${CLANG_FORMAT} -i ${VORNELLA_FORMAT_FILES} VERBATIM)
  add_custom_target(check-format COMMAND ${CLANG_FORMAT} --dry-run --Werror ${VORNELLA_FORMAT_FILES} VERBATIM)
endif()
