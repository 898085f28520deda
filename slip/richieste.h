#pragma once

// What the slip form's buttons ask for: the archive a "Salva …" button stores into, the receipts
// a "Stampa …" button prints. The features that answer (archives/, print/) share these names.
enum class Archivio { esecutori, intestati, causali };
enum class Ricevute { una, due };
