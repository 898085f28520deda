# End-to-end print through a real CUPS queue, that of a cupsd of the tests' own (scripts/cups.sh
# avvia sets it up, CUPS_SERVER points at it): both slips are printed with the program's own
# commands into a cups-pdf queue and read back from the PDF; the queue is stopped, made to
# refuse jobs, and its cupsd stopped and started again. Without that queue the test reports
# itself skipped, saying why; under CI (CI=true) it fails.
add_executable(stampa_cups ${CMAKE_CURRENT_LIST_DIR}/stampa_cups.cpp)
target_include_directories(stampa_cups PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(stampa_cups PRIVATE tarvessi_prova tarvessi_stampa Qt6::Test)
target_compile_definitions(stampa_cups PRIVATE TARVESSI_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
    TARVESSI_CUPS_SH="${CMAKE_SOURCE_DIR}/scripts/cups.sh"
    TARVESSI_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/../fixtures")
add_test(NAME stampa_cups COMMAND stampa_cups)
set_tests_properties(stampa_cups PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    TIMEOUT 300
    RUN_SERIAL TRUE
    SKIP_REGULAR_EXPRESSION "SKIP   : ")
