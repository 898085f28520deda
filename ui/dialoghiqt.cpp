#include "ui/dialoghiqt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

void DialoghiQt::avviso(const QString& testo, const QString& titolo) {
    QMessageBox box(QMessageBox::NoIcon, titolo, testo, QMessageBox::Ok, m_genitore);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool DialoghiQt::domanda(const QString& testo, const QString& titolo, Predefinita predefinita) {
    QMessageBox box(QMessageBox::NoIcon, titolo, testo, QMessageBox::Yes | QMessageBox::No,
                    m_genitore);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(predefinita == Predefinita::no ? QMessageBox::No : QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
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

QString DialoghiQt::nomeFileApri(const QString& filtro, const QString& dove) {
    return QFileDialog::getOpenFileName(m_genitore, QString(), dove, filtro);
}

QString DialoghiQt::nomeFileSalva(const QString& filtro, const QString& dove) {
    // QFileDialog asks before replacing an existing file and adds no default suffix.
    return QFileDialog::getSaveFileName(m_genitore, QString(), dove, filtro);
}

DialoghiQt::DialogoStampante DialoghiQt::dialogoStampante = nullptr;

bool DialoghiQt::impostaStampante(QPrinter& stampante, const QString& pdfProposto) {
    return dialogoStampante && dialogoStampante(stampante, pdfProposto, m_genitore);
}

void DialoghiQt::beep() {
    QApplication::beep();
}
