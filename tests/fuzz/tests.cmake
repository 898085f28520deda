# The slip-file reader under libFuzzer. The program is built with g++, so the fuzzer gets its own
# clang++ command (Debian's clang, ASan and UBSan included) and links the same Qt Core. The test
# runs it for a bounded time over the committed corpus; what it finds new goes to a scratch
# corpus in the build tree. The sanitizer build skips it: the fuzzer carries both sanitizers
# already, and one run per test command is enough.
if(NOT TARVESSI_SANITIZE)
    find_program(TARVESSI_CLANGXX NAMES clang++ REQUIRED)
    set(fuzz_dir ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
    set(fuzz_bin ${fuzz_dir}/fuzz_lettore)
    set(fuzz_sorgenti
        ${CMAKE_CURRENT_LIST_DIR}/fuzz_lettore.cpp
        ${CMAKE_SOURCE_DIR}/slipfiles/filebollettino.cpp
        ${CMAKE_SOURCE_DIR}/storage/codifica.cpp)
    file(MAKE_DIRECTORY ${fuzz_dir}/corpus)
    add_custom_command(
        OUTPUT ${fuzz_bin}
        COMMAND ${TARVESSI_CLANGXX} -std=c++20 -g -O1 -fPIC -Wall -Wextra -Werror
                -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
                -I${CMAKE_SOURCE_DIR}
                "-I$<JOIN:$<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>,;-I>"
                ${fuzz_sorgenti} $<TARGET_FILE:Qt6::Core> -o ${fuzz_bin}
        DEPENDS ${fuzz_sorgenti}
                ${CMAKE_SOURCE_DIR}/slipfiles/filebollettino.h
                ${CMAKE_SOURCE_DIR}/storage/codifica.h
                ${CMAKE_SOURCE_DIR}/slip/versamento.h
                ${CMAKE_SOURCE_DIR}/storage/esito.h
        COMMAND_EXPAND_LISTS VERBATIM
        COMMENT "Building the slip-file reader fuzzer with clang++")
    add_custom_target(fuzz_lettore ALL DEPENDS ${fuzz_bin})
    add_test(NAME fuzz_lettore
             COMMAND ${fuzz_bin} -max_total_time=20 -rss_limit_mb=512 -timeout=10
                     -artifact_prefix=${fuzz_dir}/ ${fuzz_dir}/corpus
                     ${CMAKE_CURRENT_LIST_DIR}/corpus)
    set_tests_properties(fuzz_lettore PROPERTIES TIMEOUT 60)
endif()
