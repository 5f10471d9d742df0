/*
 * Builds the bare trace dialog: a small grey tool window whose OK button accepts it and whose
 * other button rejects it; the chart window adds the check boxes, the texts and the final size.
 */
#include "FormGestioneTracce.h"

#include <QPushButton>

TFormGestioneTracce::TFormGestioneTracce(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormGestioneTracce"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xcc, 0xcc, 0xcc));
    setPalette(palette);
    // The starting size, which the chart window grows for its boxes before moving both buttons
    // below them.
    resize(220, 60);
    ButtonOk = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setGeometry(20, 20, 80, 25);
    ButtonOk->setDefault(true);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    ButtonAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    ButtonAnnulla->setGeometry(120, 20, 80, 25);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}
