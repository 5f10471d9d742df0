// A push button painted from one of three pictures by its state: selected, not selected (in place
// of an empty picture, and drawn greyed while disabled), and focused (pointer over it, or keyboard
// focus with FocusWithKey). Its caption is drawn over the picture from (CaptionLeft, CaptionTop).
#pragma once

#include <QColor>
#include <QPixmap>
#include <QPushButton>

class TButtonImage : public QPushButton
{
    Q_OBJECT
public:
    explicit TButtonImage(QWidget* Owner = nullptr);

    QPixmap PictureSelected() const { return FPictureSelected; }
    void SetPictureSelected(const QPixmap& Picture) { FPictureSelected = Picture; update(); }
    QPixmap PictureNotSelected() const { return FPictureNotSelected; }
    void SetPictureNotSelected(const QPixmap& Picture) { FPictureNotSelected = Picture; update(); }
    QPixmap PictureFocused() const { return FPictureFocused; }
    void SetPictureFocused(const QPixmap& Picture) { FPictureFocused = Picture; update(); }

    bool Selected() const { return FSelected; }
    void SetSelected(bool Value) { FSelected = Value; update(); }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { FTransparent = Value; update(); }
    int CaptionLeft() const { return FCaptionLeft; }
    void SetCaptionLeft(int Value) { FCaptionLeft = Value; update(); }
    int CaptionTop() const { return FCaptionTop; }
    void SetCaptionTop(int Value) { FCaptionTop = Value; update(); }
    bool CaptionCenter() const { return FCaptionCenter; }
    void SetCaptionCenter(bool Value) { FCaptionCenter = Value; update(); }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; update(); }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value) { FWordWrap = Value; update(); }
    // Colour behind an opaque button.
    QColor BackColor() const { return FBackColor; }
    void SetBackColor(const QColor& Value) { FBackColor = Value; update(); }
    // Stored only; painting does not use them.
    bool AlphaBlend() const { return FAlphaBlend; }
    void SetAlphaBlend(bool Value) { FAlphaBlend = Value; update(); }
    int AlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(int Value) { FAlphaBlendValue = Value; update(); }
    bool FocusWithKey() const { return FFocusWithKey; }
    void SetFocusWithKey(bool Value) { FFocusWithKey = Value; update(); }

    // The picture painting uses now; null: the plain button frame.
    QPixmap CurrentPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPixmap DisabledPicture() const;

    QPixmap FPictureSelected;
    QPixmap FPictureNotSelected;
    QPixmap FPictureFocused;
    bool FSelected = false;
    bool FTransparent = false;
    int FCaptionLeft = 0;
    int FCaptionTop = 0;
    bool FCaptionCenter = false;
    QString FCaption;
    bool FWordWrap = false;
    QColor FBackColor;
    bool FAlphaBlend = false;
    int FAlphaBlendValue = 255;
    bool FFocusWithKey = true;
    bool FPointerOver = false;
};
