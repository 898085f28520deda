#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QTextBrowser;
class QUrl;

// The folder holding the user's guide (guida.md and its pictures). The launcher names it in
// TARVESSI_GUIDA (the package's copy, or docs/ for a build); a program started without the
// launcher looks where the package puts it, beside its own folder.
QString cartellaGuida();

// The name a heading's section has in a link ("#stampare"), as Markdown viewers make it: lower
// case, punctuation dropped, spaces turned into hyphens. Accented letters stay.
QString ancoraDelTitolo(const QString& titolo);

// The user's guide, offline, in a window of its own: the headings as a contents list, a search
// field, the text with its pictures. Links to other sections move inside the guide; links to
// the web open in the desktop's browser. A dialog that does not block the main window: screen
// readers present it as a window of its own, and Esc closes it.
class FinestraGuida : public QDialog {
    Q_OBJECT
public:
    // `cartella` from cartellaGuida(); the guide must be there (see guidaPresente).
    explicit FinestraGuida(const QString& cartella, QWidget* proprietario = nullptr);

    static bool guidaPresente(const QString& cartella);

    // Shows the section whose link is `#ancora`; false when the guide has none.
    bool vaiA(const QString& ancora);
    // The first line of the text in view (for the tests and the search's own use).
    int rigaInVista() const;

signals:
    // A link to the web or to a file out of the guide, handed to the desktop.
    void collegamentoEsterno(const QUrl& indirizzo);

private:
    void apriCollegamento(const QUrl& indirizzo);
    void mostraBlocco(int numero);
    void cerca(bool indietro);
    void riempiIndice();
    void limitaImmagini();

    QTextBrowser* m_testo = nullptr;
    QListWidget* m_indice = nullptr;
    QLineEdit* m_cerca = nullptr;
    QLabel* m_esito = nullptr;
    QString m_cartella;
    struct Titolo {
        QString ancora;
        int blocco;
    };
    QList<Titolo> m_titoli;
};
