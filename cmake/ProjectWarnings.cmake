# The warning set of the project's own code (errors with UHM_WERROR); third-party headers come
# in as system headers.
function(uhm_project_warnings target)
  if(UHM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic
    -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
    -Wnon-virtual-dtor -Woverloaded-virtual
    -Wimplicit-fallthrough -Wformat=2)
  # GCC 12 reports -Wrestrict inside libstdc++'s std::string concatenation at -O2 and above,
  # a false positive (GCC bug 105329), and -Wnull-dereference on paths through inlined library
  # code that are never taken (libstdc++'s streambuf, Qt's QObject::parent()); either would
  # fail the optimised builds. Real null dereferences are the sanitizers' job in the test build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  else()
    target_compile_options(${target} PRIVATE -Wnull-dereference)
  endif()
endfunction()
