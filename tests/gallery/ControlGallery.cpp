// Shows the entry controls and the picture widgets in each of their styles and states.
// --grab <file>: saves a picture of the screen once the window is shown, then quits.
#include "ButtonImage.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PanelImage.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

// The transparent fill keeps the area outside the rounded rectangle see-through; the gradient runs
// from top to bottom over the full height, and radius 0 gives square corners.
QPixmap Gradient(QSize size, QColor top, QColor bottom, int radius = 0)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    return picture;
}

// Headings are placed by absolute position with no layout, so adjustSize sizes each one to its
// bold text.
QLabel* Heading(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// Without adjustSize the label keeps its previous size and a longer unit would be clipped.
void SetUnit(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

// A framed panel: 12-pixel rounded corners and edges cut from one gradient frame picture.
TPanelImage* FramedPanel(QWidget* parent, QRect bounds, QColor frame, int radius)
{
    auto* panel = new TPanelImage(parent);
    panel->setGeometry(bounds);
    // The 36 by 36 picture is cut into a 3 by 3 grid of 12-pixel cells; for example the top-right
    // cell is copy(24, 0, 12, 12), and the middle cell at (12, 12) is never used.
    const QPixmap whole = Gradient(QSize(36, 36), frame.lighter(130), frame.darker(130), radius);
    const int c = 12;
    panel->SetPictureTopLeft(whole.copy(0, 0, c, c));
    panel->SetPictureTopCenter(whole.copy(c, 0, c, c));
    panel->SetPictureTopRight(whole.copy(2 * c, 0, c, c));
    panel->SetPictureCenterLeft(whole.copy(0, c, c, c));
    panel->SetPictureCenterRight(whole.copy(2 * c, c, c, c));
    panel->SetPictureBottomLeft(whole.copy(0, 2 * c, c, c));
    panel->SetPictureBottomCenter(whole.copy(c, 2 * c, c, c));
    panel->SetPictureBottomRight(whole.copy(2 * c, 2 * c, c, c));
    return panel;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Control gallery"));
    window.resize(900, 560);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(34, 45, 61));
    window.setPalette(palette);

    // Entry controls: one row per decoration style.
    Heading(&window, QStringLiteral("Numeric edit and key combo box"), 20, 16);
    // styles and names are matched by row index, one row per style.
    const TSkinStyle styles[] = {asNone, asShape, asImage};
    const char* names[] = {"asNone", "asShape", "asImage"};
    const QPixmap backPicture = Gradient(QSize(260, 30), QColor(90, 140, 200), QColor(40, 70, 120), 8);
    TNumericEdit* previous = nullptr;
    for (int row = 0; row < 3; ++row) {
        // Rows are 52 pixels apart from 56, so they sit at 56, 108 and 160.
        const int y = 56 + row * 52;
        Heading(&window, QString::fromLatin1(names[row]), 20, y + 4);

        auto* edit = new TNumericEdit(&window);
        edit->setGeometry(110, y, 90, 24);
        // Row 0 is an rpm edit with step 50, range 400 to 3000 and value 1650; the other rows are
        // bar edits with step 0.5, minimum 0 and value 2.5.
        edit->SetPrecision(row == 0 ? 50 : 0.5);
        edit->SetMaxValue(3000);
        edit->SetMinValue(row == 0 ? 400 : 0);
        edit->SetValue(row == 0 ? 1650 : 2.5);
        edit->SetUseUnitLabel(true);
        SetUnit(edit->UnitLabel(), row == 0 ? QStringLiteral("rpm") : QStringLiteral("bar"));
        edit->SetSkinStyle(styles[row]);
        // The back picture is set only when the control returns a back image once its style is
        // set.
        if (edit->BackImage()) {
            edit->BackImage()->setScaledContents(true);
            edit->BackImage()->setPixmap(backPicture);
        }

        auto* combo = new TKeyComboBox(&window);
        combo->setGeometry(340, y, 150, 24);
        combo->addItems({QStringLiteral("Metano"), QStringLiteral("GPL")});
        combo->SetUseUnitLabel(true);
        SetUnit(combo->UnitLabel(), QStringLiteral("fuel"));
        combo->SetSkinStyle(styles[row]);
        if (combo->BackImage()) {
            combo->BackImage()->setScaledContents(true);
            combo->BackImage()->setPixmap(backPicture);
        }

        if (previous) {
            previous->SetNextControl(edit);
            edit->SetPrevControl(previous);
        }
        edit->SetNextControl(combo);
        combo->SetPrevControl(edit);
        previous = edit;
    }

    // Picture buttons in each state.
    Heading(&window, QStringLiteral("Picture buttons"), 20, 230);
    const QPixmap normal = Gradient(QSize(120, 40), QColor(70, 80, 95), QColor(40, 48, 60), 8);
    const QPixmap selected = Gradient(QSize(120, 40), QColor(255, 255, 255), QColor(200, 210, 225), 8);
    const QPixmap focused = Gradient(QSize(120, 40), QColor(225, 31, 38), QColor(150, 20, 26), 8);
    struct TButtonState
    {
        const char* caption;
        bool selected, enabled, pictures;
    };
    // Disabled is both selected and disabled; No picture gets no pictures, so it shows the plain
    // button.
    const TButtonState states[] = {
        {"Normal", false, true, true},   {"Selected", true, true, true},
        {"Focused", false, true, true},  {"Disabled", true, false, true},
        {"No picture", false, true, false},
    };
    TButtonImage* focusButton = nullptr;
    for (int i = 0; i < 5; ++i) {
        auto* button = new TButtonImage(&window);
        // Buttons are 120 pixels wide and placed 140 apart, leaving a 20-pixel gap.
        button->setGeometry(20 + i * 140, 262, 120, 40);
        if (states[i].pictures) {
            button->SetPictureNotSelected(normal);
            button->SetPictureSelected(selected);
            button->SetPictureFocused(focused);
            button->SetTransparent(true);
        }
        button->SetCaption(QString::fromLatin1(states[i].caption));
        button->SetCaptionCenter(true);
        button->SetCaptionTop(11);
        button->SetSelected(states[i].selected);
        button->setEnabled(states[i].enabled);
        QPalette buttonPalette = button->palette();
        // Dark blue ink goes on the light selected picture and on picture-less buttons, white on
        // the dark normal and focused pictures.
        const QColor ink = states[i].selected || !states[i].pictures ? QColor(0, 0, 128) : QColor(Qt::white);
        buttonPalette.setColor(QPalette::Active, QPalette::ButtonText, ink);
        buttonPalette.setColor(QPalette::Inactive, QPalette::ButtonText, ink);
        buttonPalette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(150, 150, 150));
        button->setPalette(buttonPalette);
        // Index 2 is the Focused entry, kept so it can take focus once the window is shown.
        if (i == 2)
            focusButton = button;
    }

    // Picture panels: plain frame, alpha-blended frame, single blended picture.
    Heading(&window, QStringLiteral("Picture panels"), 20, 326);
    // The plain panel has square frame corners, while the blended one uses radius 12 and an alpha
    // of 160.
    FramedPanel(&window, QRect(20, 358, 260, 170), QColor(200, 205, 215), 0);
    // This title sits on the light frame of the plain panel, so it is redrawn in the background
    // colour.
    auto* plainTitle = Heading(&window, QStringLiteral("Eight pictures"), 34, 372);
    QPalette dark = plainTitle->palette();
    dark.setColor(QPalette::WindowText, QColor(34, 45, 61));
    plainTitle->setPalette(dark);
    auto* blended = FramedPanel(&window, QRect(310, 358, 260, 170), QColor(90, 140, 200), 12);
    blended->SetAlphaBlend(true);
    blended->SetAlphaValue(160);
    Heading(&window, QStringLiteral("AlphaBlend 160"), 324, 372);
    auto* single = new TPanelImage(&window);
    single->setGeometry(600, 358, 260, 170);
    // With SingleImage the one picture in the top-centre slot covers the whole panel, blended at
    // alpha 200.
    single->SetPictureTopCenter(Gradient(QSize(260, 170), QColor(225, 31, 38), QColor(34, 45, 61), 16));
    single->SetAlphaBlend(true);
    single->SetSingleImage(true);
    single->SetAlphaValue(200);
    Heading(&window, QStringLiteral("SingleImage"), 614, 372);

    window.show();
    // The window is activated before focus is given, so the Focused button shows its focused
    // state.
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    if (focusButton)
        focusButton->setFocus();

    // Index 0 is the program itself, so a match must be past it and followed by a file name.
    const int grab = app.arguments().indexOf(QStringLiteral("--grab"));
    if (grab > 0 && grab + 1 < app.arguments().size()) {
        const QString file = app.arguments().at(grab + 1);
        // The 800 ms delay lets the window paint first; capturing window by reference holds
        // because it lives until exec returns.
        QTimer::singleShot(800, &app, [&window, file] {
            QPixmap shot = window.screen()->grabWindow(0);
            // grabWindow(0) takes the whole screen; when that gives nothing or is narrower than
            // the window, the widget is rendered by itself instead.
            if (shot.isNull() || shot.width() < window.width())
                shot = window.grab();
            shot.save(file);
            QApplication::quit();
        });
    }
    return app.exec();
}
