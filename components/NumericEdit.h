// A single-line entry for one number, driven from the keyboard: only digits, one decimal
// separator when the step allows fractions and a leading minus when the limits allow negatives
// get in, typed or pasted (a paste holding anything else is refused whole), and the desktop's
// editing shortcuts (select all, copy, cut, paste, undo, redo) work. Enter clamps and snaps the
// value, tells the window and moves on along the focus chain; Esc brings back the last accepted
// value and then goes on to the window (a dialog closes on it). DataCode and DataIndex name the
// ECU parameter and element the window binds to this entry.
#pragma once

#include "EntryDecoration.h"
#include "FocusChain.h"
#include "GasComboBox.h"
#include "KeyOrder.h"

#include <QLineEdit>

class TNumericEdit : public QLineEdit, private TKeyOrder::TStages
{
    Q_OBJECT
public:
    explicit TNumericEdit(QWidget* Owner = nullptr);
    ~TNumericEdit() override;

    // The step every value snaps to; 0: no snapping.
    double Precision() const { return FPrecision; }
    void SetPrecision(double Value) { FPrecision = Value; }

    // Index 1: MaxValue, any other: MinValue. A maximum below the minimum, or a minimum above
    // the maximum, is ignored.
    double GetLimitValue(int Index) const;
    void SetLimitValue(int Index, double Value);
    double MaxValue() const { return GetLimitValue(1); }
    void SetMaxValue(double Value) { SetLimitValue(1, Value); }
    double MinValue() const { return GetLimitValue(2); }
    void SetMinValue(double Value) { SetLimitValue(2, Value); }

    // No clamping, and the minus sign whatever the limits.
    bool DisableLimit() const { return FDisableLimit; }
    void SetDisableLimit(bool Value) { FDisableLimit = Value; }
    // Leaving without Enter brings back the last accepted value.
    bool Validation() const { return FValidation; }
    void SetValidation(bool Value) { FValidation = Value; }

    int DataCode() const { return FDataCode; }
    void SetDataCode(int Value) { FDataCode = Value; }
    int DataIndex() const { return FDataIndex; }
    void SetDataIndex(int Value) { FDataIndex = Value; }

    // The number in the text snapped to Precision; the last accepted value when it is none.
    double GetValue() const;
    double Value() const { return GetValue(); }
    // Snaps, shows and accepts the value.
    void SetValue(double Value);
    // The text as a whole number; the last accepted value truncated when it is none.
    int GetIntValue() const;
    int IntValue() const { return GetIntValue(); }
    // Shows and accepts the whole number as it is.
    void SetIntValue(int Value);
    double LastValue() const { return FLastValue; }

    // Snapping to a step; a value halfway between two steps goes to the upper one.
    static double Snap(double Value, double Step);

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

    // Shows or hides the entry together with its decoration.
    void setVisible(bool visible) override;
    void SetVisible(bool Value) { setVisible(Value); }
    void ChangeScale(int Multiplier, int Divisor) { FDecoration->ChangeScale(Multiplier, Divisor); }

signals:
    // The window's handlers. Key press sees digits, Backspace, accepted separators and minus
    // signs, and Enter after the value was clamped and snapped; a handler may cancel a key by
    // setting it to 0.
    void OnKeyPress(QObject* Sender, QChar& Key);
    void OnKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void OnEnter(QObject* Sender);
    void OnExit(QObject* Sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void KeyPress(QChar& Key) override;
    void DefaultKey(QKeyEvent* event) override;

private:
    bool FractionsAllowed() const;
    bool NegativesAllowed() const;
    bool LimitsActive() const;
    int SelStart() const;
    // Whether the key rules let a character replace the From..From+Length part of Text.
    bool Admits(QChar Key, const QString& Text, qsizetype From, qsizetype Length) const;
    // Puts a text in place of the selection when the key rules would let each of its characters
    // in, typed one after the other; otherwise leaves the entry as it is.
    void PasteChecked(const QString& Pasted);
    void AcceptEnter();

    double FPrecision = 0;
    double FMinValue = 0;
    double FMaxValue = 0;
    double FLastValue = 0;
    bool FValidation = true;
    bool FDisableLimit = false;
    int FDataCode = -1;
    int FDataIndex = -1;
    TFocusChain* FChain;
    TEntryDecoration* FDecoration;
};
