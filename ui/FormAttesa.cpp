#include "FormAttesa.h"

#include "PanelImage.h"
#include "ProgramImages.h"
#include "WindowMessage.h"

#include "ComSerGas.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

TFormAttesa* FormAttesa = nullptr;

int TFormAttesa::Instances = 0;

namespace {

QLabel* CentredLabel(const QString& text, const QRect& geometry, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The application's forms: its top-level windows and dialogs (not menus, tool tips and the like).
bool IsForm(const QWidget* widget)
{
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::SplashScreen;
}

} // namespace

TFormAttesa::TFormAttesa(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint)
{
    ++Instances;
    setFixedSize(460, 160);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(16);
    setFont(tahoma);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);

    PanelAttesa = new TPanelImage(this);
    PanelAttesa->setGeometry(0, 0, 460, 160);
    PanelAttesa->SetColor(Qt::white);
    PanelAttesa->SetAlphaValue(255);
    const std::array<QPixmap, 8> frame = FramePictures();
    for (int piece = TPanelImage::TopLeft; piece <= TPanelImage::BottomRight; ++piece)
        PanelAttesa->SetPicture(static_cast<TPanelImage::TPiece>(piece), frame[piece]);

    Label = CentredLabel(QStringLiteral("Messaggio di attesa..."), QRect(38, 10, 382, 50), PanelAttesa);
    Label->setWordWrap(true);
    ProgressBar = new QProgressBar(PanelAttesa);
    ProgressBar->setGeometry(38, 74, 382, 31);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    LabelCompleted = CentredLabel(QString(), QRect(38, 120, 382, 25), PanelAttesa);

    EnableOtherWindows(false);
}

TFormAttesa::~TFormAttesa()
{
    --Instances;
    if (FormAttesa == this)
        FormAttesa = nullptr;
    EnableOtherWindows(true);
}

bool TFormAttesa::Active()
{
    return Instances > 0;
}

// Every form but this one. Disabling the owner also disables this window (a child window), so
// this one is enabled again afterwards: it takes no input anyway, and stays drawn normally.
void TFormAttesa::EnableOtherWindows(bool enable)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != this && IsForm(widget))
            widget->setEnabled(enable);
    if (!enable)
        setEnabled(true);
}

void TFormAttesa::SetProgress(unsigned char value, bool absolute)
{
    const long long range = static_cast<long long>(RangeEnd) - RangeStart;
    MoveBar(absolute ? RangeStart + range * value / 100 : ProgressBar->value() + static_cast<long long>(value));
    LabelCompleted->repaint();
}

void TFormAttesa::WMEcuProgress(TWindowMessageEvent& message)
{
    // The value travels as a 32-bit signed number; the arithmetic is widened so that no value
    // can overflow it.
    const long long value = static_cast<int32_t>(message.WParam);
    const long long range = static_cast<long long>(RangeEnd) - RangeStart;
    MoveBar(message.LParam == 0 ? RangeStart + value * range / 100 : ProgressBar->value() + value);
    QCoreApplication::processEvents();
}

// Moves the bar, kept within its range, and shows its percentage.
void TFormAttesa::MoveBar(long long position)
{
    const int low = ProgressBar->minimum();
    const int high = ProgressBar->maximum();
    ProgressBar->setValue(static_cast<int>(std::clamp<long long>(position, low, high)));
    const int percent = high > 0 ? ProgressBar->value() * 100 / high : 0;
    LabelCompleted->setText(QString::number(percent) + QStringLiteral("% ") + SuffixText);
}

bool TFormAttesa::event(QEvent* event)
{
    if (TWindowMessageEvent* message = AsWindowMessage(event); message && message->Message == WM_ECU_PROGRESS) {
        WMEcuProgress(*message);
        return true;
    }
    return QWidget::event(event);
}

// Only its creator closes it; the user cannot (Alt+F4 and the like).
void TFormAttesa::closeEvent(QCloseEvent* event)
{
    if (event->spontaneous())
        event->ignore();
    else
        QWidget::closeEvent(event);
}
