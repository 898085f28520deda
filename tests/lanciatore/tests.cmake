# The launcher of the build tree (the same source as the installed one) on scratch data folders:
# the folder it makes, what it does with what it finds there.
add_test(NAME lanciatore
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/prova_lanciatore.sh
                 ${CMAKE_BINARY_DIR}/lanciatore/tarvessi ${CMAKE_SOURCE_DIR}/data)
set_tests_properties(lanciatore PROPERTIES TIMEOUT 60)
