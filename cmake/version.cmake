# Writes OUTPUT, the C++ source of the project's version (VERSION) and of the commit that
# SOURCE_DIR is checked out at ("" outside a checkout, a "+" after it when the checkout has
# changes). Run at every build; the file is rewritten only when its text changes, so a build
# without a new commit compiles and links nothing again.
set(commit "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    set(commit "")
  else()
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" status --porcelain
                            --untracked-files=no
                    OUTPUT_VARIABLE changes RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND NOT changes STREQUAL "")
      string(APPEND commit "+")
    endif()
  endif()
endif()

set(text "// Written by cmake/version.cmake at every build.
#include \"tools/common/help.h\"

namespace pravec::tools {

std::string_view projectVersion() {
    return \"${VERSION}\";
}

std::string_view buildCommit() {
    return \"${commit}\";
}

}  // namespace pravec::tools
")
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
