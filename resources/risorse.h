#pragma once

// The pictures live in the static library tarvessi_ui; registering them by hand keeps the
// linker from dropping them from the program and the tests.
void inizializzaRisorse();
