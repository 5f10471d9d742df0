# cmake -DOUTPUT=<file.cpp> -DNAME=<table> -DFILES="<a;b>" -P EmbedFiles.cmake
# Writes a C++ table of the files' bytes, each under the number its base name holds:
#   const TEmbeddedFile <NAME>[] = {{number, bytes, size}, ...}; const int <NAME>Count = n;
set(entries "")
set(arrays "")
set(count 0)
foreach(path ${FILES})
  get_filename_component(base ${path} NAME_WE)
  file(READ ${path} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "static const unsigned char File${count}[] = {${bytes}0};\n")
  string(APPEND entries "    {${base}, File${count}, ${size}},\n")
  math(EXPR count "${count} + 1")
endforeach()
file(WRITE ${OUTPUT}.new "// Generated from the files of a folder; do not edit.\n#include \"EmbeddedFile.h\"\n\n${arrays}\nconst TEmbeddedFile ${NAME}[] = {\n${entries}    {0, nullptr, 0}};\nconst int ${NAME}Count = ${count};\n")
configure_file(${OUTPUT}.new ${OUTPUT} COPYONLY)
