#pragma once

#include <QString>

// Makes the CUPS destination `coda` ("queue" or "queue/instance") the user's default printer,
// through lpoptions, so that it stays the default in later runs and for other programs of the
// same user. False when CUPS does not know the destination or the setting cannot be saved.
bool rendiStampantePredefinita(const QString& coda);
