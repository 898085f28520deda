#pragma once

#include "storage/esito.h"

#include <QtGlobal>
#include <array>

// Entry counts of the three archives, kept in records 1, 2 and 3 of "impost" (4-byte records:
// a 2-byte counter and two bytes of padding written as zero). 0 until start-up reads them.
extern qint16 nEsecutori;
extern qint16 nIntestati;
extern qint16 nCausali;

inline constexpr int LUNGHEZZA_IMPOST = 4;
inline constexpr int RECORD_ESECUTORI = 1;
inline constexpr int RECORD_INTESTATI = 2;
inline constexpr int RECORD_CAUSALI = 3;

// Reads the three counters from "impost" (a missing file is created and gives zeros). On a
// failure the counters read so far keep their new value, the others are left as they were.
// `presenti` says, for each counter, whether the file holds its two bytes: a counter missing
// from a file that was deleted, emptied or cut short reads as 0 but says nothing.
Esito leggiContatori(std::array<bool, 3>* presenti = nullptr);
// Reads one counter from "impost" as it is on disk now. The file is opened for writing too, so
// a counter that could not be written back is reported here, before anything else is written.
Esito leggiContatore(int numeroRecord, qint16& valore, bool* presente = nullptr);
// Writes one counter into its record of "impost", leaving the other records untouched, and
// forces it to the disk. When the sync fails the old value is written back, so that a failure
// reported here means the counter as any reader sees it has not changed.
Esito scriviContatore(int numeroRecord, qint16 valore);
// Writes all three counters as they stand in memory into `nomeFile` (start-up's fallback file).
Esito scriviContatori(const QString& nomeFile);
