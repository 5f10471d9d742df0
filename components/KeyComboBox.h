// A drop-down list picked from the keyboard. Enter opens the list; Enter again closes it, and the
// window's key-press handler, seeing Enter with the list closed, commits the item. Esc closes the
// list and brings back the item selected before; with the list closed it goes on to the window.
// Up and Down wrap inside the open list and move along the focus chain while it is closed. Nothing
// can be typed into the text. A change the user makes with the list closed is committed at once
// through a simulated Enter; programmatic changes (setCurrentIndex) never are.
#pragma once

#include "EntryDecoration.h"
#include "FocusChain.h"
#include "GasComboBox.h"
#include "KeyOrder.h"

#include <QComboBox>

class TKeyComboBox : public QComboBox, private TKeyOrder::TStages
{
    Q_OBJECT
public:
    explicit TKeyComboBox(QWidget* Owner = nullptr);
    ~TKeyComboBox() override;

    int DataCode() const { return FDataCode; }
    void SetDataCode(int Value) { FDataCode = Value; }
    int DataIndex() const { return FDataIndex; }
    void SetDataIndex(int Value) { FDataIndex = Value; }
    // Stored only; the arrows move the focus whatever its value.
    bool MoveFocus() const { return FMoveFocus; }
    void SetMoveFocus(bool Value) { FMoveFocus = Value; }

    // Whether the list is open now.
    bool DroppedDown() const;
    // The item Esc brings back.
    int SavedIndex() const { return FSavedIndex; }
    // The control's own record of whether it opened its list.
    bool ListOpen() const { return FListOpen; }

    void showPopup() override;

    QWidget* NextControl() const { return FChain->NextControl(); }
    void SetNextControl(QWidget* Control) { FChain->SetNextControl(Control); }
    QWidget* PrevControl() const { return FChain->PrevControl(); }
    void SetPrevControl(QWidget* Control) { FChain->SetPrevControl(Control); }
    QWidget* NextFocusTarget() const { return FChain->NextFocusTarget(); }
    QWidget* PrevFocusTarget() const { return FChain->PrevFocusTarget(); }

    TSkinStyle SkinStyle() const { return FDecoration->SkinStyle(); }
    void SetSkinStyle(TSkinStyle Value) { FDecoration->SetSkinStyle(Value); }
    TShape* BackShape() const { return FDecoration->BackShape(); }
    QLabel* BackImage() const { return FDecoration->BackImage(); }
    bool FixedShape() const { return FDecoration->FixedShape(); }
    void SetFixedShape(bool Value) { FDecoration->SetFixedShape(Value); }
    bool UseUnitLabel() const { return FDecoration->UseUnitLabel(); }
    void SetUseUnitLabel(bool Value) { FDecoration->SetUseUnitLabel(Value); }
    QLabel* UnitLabel() const { return FDecoration->UnitLabel(); }

    void setVisible(bool visible) override;
    void SetVisible(bool Value) { setVisible(Value); }
    void ChangeScale(int Multiplier, int Divisor) { FDecoration->ChangeScale(Multiplier, Divisor); }

signals:
    // Every typed character reaches the key-press handler, Enter included (check DroppedDown()
    // to tell opening from committing); the text never changes by typing.
    void OnKeyPress(QObject* Sender, QChar& Key);
    void OnKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    // The user changed the selected item (open list or closed).
    void OnChange(QObject* Sender);
    void OnEnter(QObject* Sender);
    void OnExit(QObject* Sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void KeyPress(QChar& Key) override;
    void DefaultKey(QKeyEvent* event) override;

    void Change();

private:
    void SelectInList(int index);
    void MoveInOpenList(int key);
    void PopupChoice(int index);

    int FDataCode = -1;
    int FDataIndex = -1;
    int FSavedIndex = 0;
    bool FListOpen = false;
    bool FMoveFocus = true;
    // The selected item when the pointer was released over the open list; -2: no such release.
    int FIndexAtRelease = -2;
    // The focus went into the open list's popup and comes back from there.
    bool FFocusInList = false;
    TFocusChain* FChain;
    TEntryDecoration* FDecoration;
};
