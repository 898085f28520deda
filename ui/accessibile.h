#pragma once

#include <QWidget>

class QLabel;
class QString;

// What a screen reader reads of the form beyond the names and descriptions of its controls.
namespace accessibile {

// A label whose text is information rather than a caption: a value of the slip, the status
// strip's hint. Its accessible name stays the caption given to it (setAccessibleName); its text
// becomes its description and a text that assistive technology can read character by
// character. Qt's own label exposes neither: on the bus it is only a name, and Orca says a
// named label by its name alone and reads a label's text only through that text.
void esponiTesto(QLabel* etichetta);

// Sets the label's text and, for a label given to esponiTesto, tells assistive technology what
// changed (the description, the text removed and inserted).
void cambiaTesto(QLabel* etichetta, const QString& testo);

} // namespace accessibile

// A message said to a screen reader without moving the focus: Orca reads a label that changes
// only while the label has the focus, and a label never has it; a notification that appears it
// reads at once. The notice is a speck nobody sees; each message hides it, names it and shows it
// again. Hidden until the first message.
class Annuncio : public QWidget {
public:
    explicit Annuncio(QWidget* genitore);
    void annuncia(const QString& testo);
};
