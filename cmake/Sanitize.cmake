# Builds for the sanitizer pass and for fuzzing, each in a build folder of its own (scripts/test):
#   VORNC_SANITIZE  everything with AddressSanitizer (leak checking included) and
#                   UndefinedBehaviorSanitizer; any finding ends the program
#   VORNC_FUZZ      the same with clang's coverage for libFuzzer, and the harnesses of tests/fuzz
option(VORNC_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VORNC_FUZZ "Build the libFuzzer harnesses (clang)" OFF)
if(VORNC_SANITIZE OR VORNC_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VORNC_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
