// The configuration window's shared handlers of its controls: the binding of the numeric entries
// to the data module, their commit path with its read-back, the range hint, Enter on check boxes,
// the fuel switch and the error picture.
#include "FormConfig.h"

#include "BalloonHint.h"
#include "ConfigBindings.h"
#include "NumberFormat.h"
#include "NumericEdit.h"
#include "StreamDati.h"

#include <QApplication>
#include <QCheckBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// Entries that share the commit path without a variable: Enter commits nothing in them.
const char* const UnboundSharedEntries[] = {"EditLivello1", "EditLivello2", "EditLivello3", "EditLivello4",
                                            "EditPiccoRiscaldamento", "EditPeriodoRiscaldamento"};

constexpr int LiveFrameRequest = 1;

} // namespace

void TFormConfig::BindEntries()
{
    for (const TConfigBinding& binding : ConfigBindings()) {
        auto* entry = findChild<TNumericEdit*>(QLatin1String(binding.Control));
        entry->SetDataCode(binding.DataCode);
        entry->SetDataIndex(binding.DataIndex);
        entry->SetMaxValue(binding.MaxValue);
        entry->SetMinValue(binding.MinValue);
        entry->SetPrecision(binding.Precision);
        if (entry->UnitLabel()) {
            entry->UnitLabel()->setText(QString::fromUtf8(binding.Unit));
            entry->UnitLabel()->adjustSize();
        }
        if (binding.SharedCommit)
            connect(entry, &TNumericEdit::OnKeyPress, this, &TFormConfig::EditRifLambdaKeyPress);
    }
    for (const char* name : UnboundSharedEntries)
        connect(findChild<TNumericEdit*>(QLatin1String(name)), &TNumericEdit::OnKeyPress, this,
                &TFormConfig::EditRifLambdaKeyPress);
    for (TNumericEdit* entry : PageControl->findChildren<TNumericEdit*>()) {
        connect(entry, &TNumericEdit::OnEnter, this, &TFormConfig::EditGiriCambioEnter);
        connect(entry, &TNumericEdit::OnExit, this, &TFormConfig::EditGiriCambioExit);
    }
}

// Enter writes the entry's value to its variable and shows what the data module holds after the
// attempt: the acknowledged value, or the old one when the ECU refused.
void TFormConfig::EditRifLambdaKeyPress(QObject* sender, QChar& key)
{
    auto* entry = qobject_cast<TNumericEdit*>(sender);
    if (!entry || key != QChar(13))
        return;
    const int n = entry->DataCode();
    if (n < 0)
        return;
    const int i = entry->DataIndex();
    if (i < 0) {
        StreamDati->SetVariable(n, entry->Value());
        entry->SetValue(StreamDati->GetVariable(n));
    } else {
        StreamDati->SetVariableIndexed(n, i, entry->Value());
        entry->SetValue(StreamDati->GetVariableIndexed(n, i));
    }
}

// Entering an entry shows its limits in the balloon; leaving hides it.
void TFormConfig::EditGiriCambioEnter(QObject* sender)
{
    auto* entry = qobject_cast<TNumericEdit*>(sender);
    if (!entry)
        return;
    BalloonHint->SetTitle(QStringLiteral("[") + TNumberFormat::General(entry->MinValue()) + QStringLiteral(" - ") +
                          TNumberFormat::General(entry->MaxValue()) + QStringLiteral("]"));
    BalloonHint->ShowHint(QRect(entry->mapToGlobal(QPoint(0, 0)), entry->size()));
}

void TFormConfig::EditGiriCambioExit(QObject*)
{
    BalloonHint->hide();
}

// Enter toggles a check box as a click does, running its handler.
void TFormConfig::CheckTpsBlocKeyPress(QCheckBox* check)
{
    check->click();
}

// Commands the fuel in use, then the other one, then hands the choice back to the ECU. Off line
// there is no engine to switch: nothing changes.
void TFormConfig::ImageSwitchClick()
{
    if (!Session.IsConnected())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ImageSwitch->setEnabled(false);
    Session.SwitchFuel(Live.StateFlags & TLiveFrame::sfOnGas);
    ImageSwitch->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void TFormConfig::ImageErrorClick()
{
    TimerDati->stop();
    if (OpenDiagnosis)
        OpenDiagnosis(this, windowTitle());
    StreamDati->SetLiveRequest(LiveFrameRequest);
    StreamDati->TimerIO->stop();
    TimerDati->start();
}
