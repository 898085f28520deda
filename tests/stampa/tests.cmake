# End-to-end print through a real CUPS queue (scripts/cups.sh avvia sets it up): both slips are
# printed with the program's own menu commands into a cups-pdf queue and read back from the PDF.
# Without a queue the test reports itself skipped, saying why; under CI (CI=true) it fails.
add_executable(stampa_cups ${CMAKE_CURRENT_LIST_DIR}/stampa_cups.cpp)
target_include_directories(stampa_cups PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(stampa_cups PRIVATE tarvessi_prova tarvessi_stampa Qt6::Test)
target_compile_definitions(stampa_cups PRIVATE TARVESSI_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
add_test(NAME stampa_cups COMMAND stampa_cups)
set_tests_properties(stampa_cups PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    TIMEOUT 300
    RUN_SERIAL TRUE
    SKIP_REGULAR_EXPRESSION "SKIP   : ")
