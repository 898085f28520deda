#include "ui/dialoghiqt.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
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

QString DialoghiQt::nomeFileApri(const QString& titolo, const QString& filtro,
                                 const QString& dove) {
    return QFileDialog::getOpenFileName(m_genitore, titolo, dove, filtro);
}

QString DialoghiQt::nomeCartella(const QString& titolo, const QString& dove) {
    return QFileDialog::getExistingDirectory(m_genitore, titolo, dove);
}

QString DialoghiQt::nomeFileSalva(const QString& titolo, const QString& filtro, const QString& dove,
                                  const QString& estensione) {
    // The extension is added after the dialog closes, so the dialog's own question would be
    // about the name as typed ("socio1"), not about the file written ("socio1.trv"): the
    // question is ours, about the name with its extension, whichever dialog the desktop gives.
    QString proposta = dove;
    for (;;) {
        QFileDialog dialogo(m_genitore, titolo, QString(), filtro);
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setFileMode(QFileDialog::AnyFile);
        dialogo.setOption(QFileDialog::DontConfirmOverwrite);
        if (!proposta.isEmpty()) {
            const QFileInfo info(proposta);
            if (info.isDir()) {
                dialogo.setDirectory(proposta);
            } else {
                dialogo.setDirectory(info.absolutePath());
                dialogo.selectFile(info.fileName());
            }
        }
        if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return {};
        QString nome = dialogo.selectedFiles().constFirst();
        if (!estensione.isEmpty() && QFileInfo(nome).suffix().isEmpty())
            nome += u'.' + estensione;
        if (!QFileInfo::exists(nome) ||
            domanda(QStringLiteral("Il file \"%1\" esiste già.\nSostituirlo?")
                        .arg(QFileInfo(nome).fileName()),
                    QStringLiteral("Conferma di sostituzione"), Predefinita::no))
            return nome;
        proposta = nome; // No: the dialog again, on the same name
    }
}

void DialoghiQt::beep() {
    QApplication::beep();
}
