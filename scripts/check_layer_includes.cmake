# Fails when one of FILES includes a header under the folder FORBIDDEN, so that a layer cannot
# come to depend on a layer above it; touches STAMP when all is well.
# cmake -DFORBIDDEN=app/ -DFILES="a.cpp;b.h" -DSTAMP=out.stamp -P check_layer_includes.cmake
foreach(file IN LISTS FILES)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${FORBIDDEN}")
  if(lines)
    list(JOIN lines "\n  " shown)
    message(FATAL_ERROR "${file} includes from ${FORBIDDEN}, a layer above it:\n  ${shown}")
  endif()
endforeach()
file(TOUCH ${STAMP})
