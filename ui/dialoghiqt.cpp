#include "ui/dialoghiqt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

void DialoghiQt::avviso(const QString& testo, const QString& titolo) {
    QMessageBox box(QMessageBox::NoIcon, titolo, testo, QMessageBox::Ok, m_genitore);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool DialoghiQt::domanda(const QString& testo, const QString& titolo) {
    QMessageBox box(QMessageBox::NoIcon, titolo, testo, QMessageBox::Yes | QMessageBox::No,
                    m_genitore);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

bool DialoghiQt::erroreAvvio(const QString& testo) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ATTENZIONE"), testo, QMessageBox::Ok,
                    m_genitore);
    box.setTextFormat(Qt::PlainText);
    // Without a way out a file that stays unreadable would keep the user in this box forever.
    QPushButton* esci =
        box.addButton(QStringLiteral("Esci dal programma"), QMessageBox::RejectRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() != esci;
}

QString DialoghiQt::nomeFileApri(const QString& filtro) {
    return QFileDialog::getOpenFileName(m_genitore, QString(), QString(), filtro);
}

QString DialoghiQt::nomeFileSalva(const QString& filtro) {
    // QFileDialog asks before replacing an existing file and adds no default suffix.
    return QFileDialog::getSaveFileName(m_genitore, QString(), QString(), filtro);
}

bool DialoghiQt::impostaStampante(QPrinter& stampante) {
    QPrintDialog dialogo(&stampante, m_genitore);
    dialogo.setWindowTitle(QStringLiteral("Imposta stampante"));
    // Printer, paper and orientation only: no page range, selection or current page.
    dialogo.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // This dialog sets up, it does not print: its confirming button says so.
    if (auto* pulsanti = dialogo.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = pulsanti->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    return dialogo.exec() == QDialog::Accepted;
}

void DialoghiQt::beep() {
    QApplication::beep();
}
