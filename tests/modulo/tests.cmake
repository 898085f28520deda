# The program as it ships: the printing code is not linked in but loaded from the module
# tarvessi-stampa.so when something first prints. This test is linked like the program and
# lives beside it (where the module is looked for), prints a slip to PDF through the module and
# checks the page.
add_executable(modulo_stampa ${CMAKE_CURRENT_LIST_DIR}/modulo_stampa.cpp)
target_include_directories(modulo_stampa PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(modulo_stampa PRIVATE tarvessi_prova Qt6::Test)
tarvessi_come_programma(modulo_stampa)
set_target_properties(modulo_stampa PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_compile_definitions(modulo_stampa PRIVATE TARVESSI_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
add_dependencies(modulo_stampa tarvessi-stampa)
add_test(NAME modulo_stampa COMMAND modulo_stampa)
set_tests_properties(modulo_stampa PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/impostazioni"
    TIMEOUT 300)
