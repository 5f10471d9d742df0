/*
 * Builds the About dialog, a frameless white box of fixed size 400 by 390. A TPanelImage fills it
 * and carries the eight frame pictures. Centred labels on that panel show the product picture, the
 * product name in bold, the version and a grey wrapped line, with a default OK button below them.
 * The picture label starts empty and is filled from outside. Each time the box is shown, showEvent
 * clears the key colour from that picture so the white panel shows through.
 */
#include "AboutBox.h"

#include "PanelImage.h"
#include "ProgramImages.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QColor AboutTransparentColor(255, 174, 201);

// Makes a centred label as a child of parent at a fixed geometry, so every line of the box is
// placed by absolute coordinates and not by a layout.
QLabel* CentredLine(const QString& text, const QRect& geometry, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setFixedSize(400, 390);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);

    PanelAbout = new TPanelImage(this);
    PanelAbout->setGeometry(0, 0, 400, 390);
    PanelAbout->SetColor(Qt::white);
    // The frame array is indexed by the piece value, so the TPiece values from TopLeft to
    // BottomRight must all fall inside its eight slots.
    const std::array<QPixmap, 8> frame = FramePictures();
    for (int piece = TPanelImage::TopLeft; piece <= TPanelImage::BottomRight; ++piece)
        PanelAbout->SetPicture(static_cast<TPanelImage::TPiece>(piece), frame[piece]);

    AboutImage = CentredLine(QString(), QRect(20, 20, 360, 200), PanelAbout);
    ProductName = CentredLine(QStringLiteral("ProductName"), QRect(20, 230, 360, 30), PanelAbout);
    QFont bold = ProductName->font();
    bold.setBold(true);
    bold.setPixelSize(18);
    ProductName->setFont(bold);
    Version = CentredLine(QStringLiteral("x.x"), QRect(20, 262, 360, 22), PanelAbout);
    Copyright = CentredLine(QStringLiteral("Configurazione e diagnosi delle centraline gas"), QRect(20, 288, 360, 36),
                            PanelAbout);
    Copyright->setWordWrap(true);
    QPalette grey = Copyright->palette();
    grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    Copyright->setPalette(grey);

    OKButton = new QPushButton(QStringLiteral("&OK"), PanelAbout);
    OKButton->setGeometry(150, 336, 100, 32);
    OKButton->setDefault(true);
    // Enter and Esc both close the box with the modal result Cancel.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    // This runs on every show, after the opener has had its chance to set the picture, so the key
    // colour is cleared from the picture that will actually appear.
    AboutImage->setPixmap(WithoutColor(AboutImage->pixmap(), AboutTransparentColor));
    QDialog::showEvent(event);
}
