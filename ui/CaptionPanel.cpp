/*
 * Each setter stores its value and schedules a repaint, and paintEvent draws the base panel first
 * and then the caption in the font colour, so the text lies over the frame.
 */
#include "CaptionPanel.h"

#include <QPainter>

TCaptionPanel::TCaptionPanel(QWidget* owner, const QString& caption)
    : TPanelImage(owner), FCaption(caption)
{
}

void TCaptionPanel::SetCaption(const QString& caption)
{
    FCaption = caption;
    update();
}

void TCaptionPanel::SetFontColor(const QColor& color)
{
    FFontColor = color;
    update();
}

void TCaptionPanel::paintEvent(QPaintEvent* event)
{
    TPanelImage::paintEvent(event);
    QPainter painter(this);
    painter.setPen(FFontColor);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FCaption);
}
