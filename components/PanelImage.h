// A panel framed by eight pictures: four corners at their natural size and four edges stretched
// between them, optionally drawn with a constant alpha (and then optionally one picture over the
// whole panel). The middle keeps the panel's own colour.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

class TPanelImage : public QWidget
{
    Q_OBJECT
public:
    explicit TPanelImage(QWidget* Owner = nullptr);

    enum TPiece { TopLeft, TopCenter, TopRight, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };

    QPixmap Picture(TPiece Piece) const { return FPictures[Piece]; }
    void SetPicture(TPiece Piece, const QPixmap& Picture);
    void SetPictureTopLeft(const QPixmap& Picture) { SetPicture(TopLeft, Picture); }
    void SetPictureTopCenter(const QPixmap& Picture) { SetPicture(TopCenter, Picture); }
    void SetPictureTopRight(const QPixmap& Picture) { SetPicture(TopRight, Picture); }
    void SetPictureCenterLeft(const QPixmap& Picture) { SetPicture(CenterLeft, Picture); }
    void SetPictureCenterRight(const QPixmap& Picture) { SetPicture(CenterRight, Picture); }
    void SetPictureBottomLeft(const QPixmap& Picture) { SetPicture(BottomLeft, Picture); }
    void SetPictureBottomCenter(const QPixmap& Picture) { SetPicture(BottomCenter, Picture); }
    void SetPictureBottomRight(const QPixmap& Picture) { SetPicture(BottomRight, Picture); }

    bool AlphaBlend() const { return FAlphaBlend; }
    void SetAlphaBlend(bool Value) { FAlphaBlend = Value; update(); }
    // 0..255; anything else is taken as 255.
    int AlphaValue() const { return FAlphaValue; }
    void SetAlphaValue(int Value);
    // With AlphaBlend: the top-centre picture alone, over the whole panel.
    bool SingleImage() const { return FSingleImage; }
    void SetSingleImage(bool Value) { FSingleImage = Value; update(); }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { FTransparent = Value; update(); }
    QColor Color() const { return FColor; }
    void SetColor(const QColor& Value) { FColor = Value; update(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap FPictures[8];
    bool FAlphaBlend = false;
    int FAlphaValue = 255;
    bool FSingleImage = false;
    bool FTransparent = false;
    QColor FColor = Qt::white;
};
