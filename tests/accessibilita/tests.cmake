# The window as a screen reader reads it, on the accessibility bus (AT-SPI): the program runs on
# a virtual X server with a session bus of its own, a slip is typed with xdotool and the
# accessible tree is read with pyatspi. Without its tools the test reports itself skipped,
# saying why; under CI (CI=true) it fails.
# pyatspi is Debian's module for Debian's own interpreter: a python3 found earlier on the PATH
# would not have it.
add_test(NAME accessibilita
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/albero_atspi.py $<TARGET_FILE:tarvessi>
        ${CMAKE_SOURCE_DIR}/data)
set_tests_properties(accessibilita PROPERTIES
    ENVIRONMENT "LC_ALL=C.UTF-8"
    TIMEOUT 180
    SKIP_RETURN_CODE 77)
