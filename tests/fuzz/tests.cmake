# The readers of files a user picks (slip files, lists to import) under libFuzzer. The program is
# built with g++, so each fuzzer gets its own clang++ command (Debian's clang, ASan and UBSan
# included) and links the same Qt Core. Each test runs its fuzzer for a bounded time over its
# committed corpus; what it finds new goes to a scratch corpus in the build tree. The sanitizer
# build skips them: the fuzzers carry both sanitizers already, and one run per test command is
# enough.
if(NOT TARVESSI_SANITIZE)
    find_program(TARVESSI_CLANGXX NAMES clang++ REQUIRED)

    # tarvessi_fuzz(<name> SOURCES <core .cpp files> HEADERS <headers> CORPUS <folder>
    #               [LIBS <imported library targets>])
    function(tarvessi_fuzz nome)
        cmake_parse_arguments(F "" "CORPUS" "SOURCES;HEADERS;LIBS" ${ARGN})
        set(fuzz_dir ${CMAKE_CURRENT_BINARY_DIR}/${nome})
        set(fuzz_bin ${fuzz_dir}/${nome})
        set(sorgenti ${CMAKE_CURRENT_LIST_DIR}/${nome}.cpp)
        foreach(s ${F_SOURCES})
            list(APPEND sorgenti ${CMAKE_SOURCE_DIR}/${s})
        endforeach()
        set(intestazioni)
        foreach(h ${F_HEADERS})
            list(APPEND intestazioni ${CMAKE_SOURCE_DIR}/${h})
        endforeach()
        set(librerie)
        set(inclusioni)
        foreach(l ${F_LIBS})
            list(APPEND librerie $<TARGET_FILE:${l}>)
            get_target_property(cartelle ${l} INTERFACE_INCLUDE_DIRECTORIES)
            foreach(c ${cartelle})
                list(APPEND inclusioni -I${c})
            endforeach()
        endforeach()
        file(MAKE_DIRECTORY ${fuzz_dir}/corpus)
        add_custom_command(
            OUTPUT ${fuzz_bin}
            COMMAND ${TARVESSI_CLANGXX} -std=c++20 -g -O1 -fPIC -Wall -Wextra -Werror
                    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
                    -I${CMAKE_SOURCE_DIR}
                    "-I$<JOIN:$<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>,;-I>"
                    ${inclusioni} ${sorgenti} ${librerie} $<TARGET_FILE:Qt6::Core> -o ${fuzz_bin}
            DEPENDS ${sorgenti} ${intestazioni}
            COMMAND_EXPAND_LISTS VERBATIM
            COMMENT "Building the ${nome} fuzzer with clang++")
        add_custom_target(${nome} ALL DEPENDS ${fuzz_bin})
        add_test(NAME ${nome}
                 COMMAND ${fuzz_bin} -max_total_time=20 -rss_limit_mb=512 -timeout=10
                         -artifact_prefix=${fuzz_dir}/ ${fuzz_dir}/corpus
                         ${CMAKE_CURRENT_LIST_DIR}/${F_CORPUS})
        set_tests_properties(${nome} PROPERTIES TIMEOUT 60)
    endfunction()

    tarvessi_fuzz(fuzz_lettore
        SOURCES slipfiles/filebollettino.cpp storage/codifica.cpp storage/disco.cpp storage/percorsi.cpp
                slip/campi.cpp slip/filtri.cpp slip/importo.cpp
        HEADERS slipfiles/filebollettino.h storage/codifica.h slip/versamento.h storage/esito.h
                storage/disco.h slip/campi.h slip/filtri.h slip/importo.h
        CORPUS corpus)

    # The import plan reads no archive file while the counters are 0, so the storage files it
    # links are never asked to touch the disk.
    tarvessi_fuzz(fuzz_csv
        SOURCES storage/csv.cpp storage/foglio.cpp storage/codifica.cpp archives/elencocsv.cpp
                archives/archivio.cpp archives/descrizioni.cpp
                storage/contatori.cpp storage/filerecord.cpp storage/percorsi.cpp storage/disco.cpp
                slip/campi.cpp slip/filtri.cpp slip/importo.cpp
        HEADERS tests/fuzz/verifica.h storage/csv.h storage/foglio.h storage/codifica.h archives/elencocsv.h
                archives/archivio.h
                storage/contatori.h storage/filerecord.h storage/percorsi.h storage/esito.h
                storage/disco.h slip/versamento.h slip/campi.h slip/filtri.h slip/importo.h
        LIBS QuaZip::QuaZip
        CORPUS corpus_csv)

    tarvessi_fuzz(fuzz_foglio
        SOURCES storage/foglio.cpp storage/csv.cpp storage/codifica.cpp
        HEADERS tests/fuzz/verifica.h storage/foglio.h storage/csv.h storage/codifica.h storage/esito.h
        LIBS QuaZip::QuaZip
        CORPUS corpus_foglio)
endif()
