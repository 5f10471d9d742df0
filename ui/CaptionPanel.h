// A picture-framed panel that also shows a caption, left-aligned and centred vertically: the
// status-bar panels of the program's windows.
#pragma once

#include "PanelImage.h"

#include <QColor>
#include <QString>

class TCaptionPanel : public TPanelImage
{
    Q_OBJECT
public:
    explicit TCaptionPanel(QWidget* owner = nullptr, const QString& caption = QString());

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString FCaption;
    QColor FFontColor = Qt::black;
};
