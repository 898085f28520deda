#pragma once

#include <QString>

// The data directory is the working directory at the moment the program starts: the launcher
// starts us in the user's data folder. It is taken once and never changes during the run.
void fissaPercorsoDati();                          // from the current directory
void impostaPercorsoDati(const QString& cartella); // explicit, for tests and tools
const QString& percorsoDati();

// Data file names, each beginning with the separator so that the path is a plain concatenation.
inline const QString NOME_LISTA = QStringLiteral("/lista");
inline const QString NOME_IMPOST = QStringLiteral("/impost");
inline const QString NOME_IMPOST2 = QStringLiteral("/impost2");
inline const QString NOME_ARCHESECUTORI = QStringLiteral("/archesecutori");
inline const QString NOME_ARCHINTESTATI = QStringLiteral("/archintestati");
inline const QString NOME_ARCHCAUSALI = QStringLiteral("/archcausali");
inline const QString NOME_CANC = QStringLiteral("/canc");
inline const QString NOME_BOLLETTINO1 = QStringLiteral("/bollettino1.jpg");
inline const QString NOME_BOLLETTINO3 = QStringLiteral("/bollettino3.jpg");

QString percorsoFile(const QString& nomeFile);
