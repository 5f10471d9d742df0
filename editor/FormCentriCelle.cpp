/*
 * Builds the emission maps' breakpoint editor from three TBreakpointGroup objects: rpm columns,
 * pressure rows and injection-time rows. Each group has its own limits, error text and writer into
 * the data module. The constructor loads the entries from the data module and chains each group's
 * last entry to the next group. The time rows are linked only when shown. OK hands the groups to
 * CheckAndWriteBreakpoints and closes only when that succeeds; Cancel rejects and writes nothing.
 */
#include "FormCentriCelle.h"

#include "NumericEdit.h"
#include "PersCodes.h"
#include "StreamDati.h"
#include "Translator.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// These ids are read through the translator for the caption, the group titles, the buttons and the
// error messages.
enum : int { CaptionText = 74, RpmErrorText = 75, RpmGroupText = 76, OkText = 77, CancelText = 78,
             TimeErrorText = 80, TimeGroupText = 81, MapErrorText = 390, MapGroupText = 391 };
constexpr int RpmPoints = 12;
constexpr int RowPoints = 4;
const QColor Background(204, 204, 204);
} // namespace

TFormCentriCelle::TFormCentriCelle(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormCentriCelle"));
    setAutoFillBackground(true);
    setPalette(QPalette(Background));
    resize(468, 514);
    TStreamDati& data = *StreamDati;
    // text captures the data module by reference and is used only while the constructor runs.
    const auto text = [&data](int id) { return data.Translator->GetString(id); };
    setWindowTitle(text(CaptionText));

    TBreakpointGroup rpm{RpmPoints, true, 200, 8000, RpmErrorText};
    // The rpm setter takes unsigned, so the value is truncated toward zero; 1250.7 is written as
    // 1250.
    rpm.Write = [&data](int i, double v) { data.SetEmissionRpmAxis(unsigned(i), unsigned(v)); };
    rpm.Build(this, "GroupRifGiri", text(RpmGroupText), "EditRifGiri", "LabelGiri", RpmPoints, 1, 4);
    TBreakpointGroup map{RowPoints, false, 0, 3, MapErrorText};
    map.Write = [&data](int i, double v) { data.SetEmissionPressureAxis(unsigned(i), v); };
    map.Build(this, "GroupRifMap", text(MapGroupText), "NumEditRifMap", "LabelInj", RowPoints, 0.001, 6);
    TBreakpointGroup time{RowPoints, false, 0, 30, TimeErrorText};
    time.Write = [&data](int i, double v) { data.SetEmissionTinjAxis(unsigned(i), v); };
    time.Build(this, "GroupRifTime", text(TimeGroupText), "NumEditRifTime", "LabelTime", RowPoints, 0.001, 6);
    // The delay rows exist only in the customer variants with that feature; hidden, they are
    // neither checked nor written.
    time.Checked = HasPersFeature(GetPersCode10000());
    time.Box->setVisible(time.Checked);
    GroupRifGiri = rpm.Box;
    GroupRifMap = map.Box;
    GroupRifTime = time.Box;
    // The entry pointers are copied into members here, before the groups are moved into Groups
    // below.
    EditRifGiri = rpm.Entries;
    NumEditRifMap = map.Entries;
    NumEditRifTime = time.Entries;
    rpm.Entries.back()->SetNextControl(map.Entries.front());
    // Without the time rows, the last pressure entry gets no next control, so focus does not move
    // into the hidden group.
    map.Entries.back()->SetNextControl(time.Checked ? time.Entries.front() : nullptr);
    // The entries are filled only after Build has created them.
    for (int i = 0; i < RpmPoints; ++i)
        EditRifGiri[i]->SetIntValue(int(data.GetEmissionRpmAxis(unsigned(i))));
    for (int i = 0; i < RowPoints; ++i) {
        NumEditRifMap[i]->SetValue(data.GetEmissionPressureAxis(unsigned(i)));
        NumEditRifTime[i]->SetValue(data.GetEmissionTinjAxis(unsigned(i)));
    }
    // Every use of the local groups comes before this move; after it, only Groups and the member
    // copies are valid.
    Groups = {std::move(rpm), std::move(map), std::move(time)};

    ButtonOk = new QPushButton(text(OkText), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    connect(ButtonOk, &QPushButton::clicked, this, &TFormCentriCelle::ButtonOkClick);
    ButtonAnnulla = new QPushButton(text(CancelText), this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    auto* rows = new QVBoxLayout;
    rows->addWidget(GroupRifMap);
    rows->addWidget(GroupRifTime);
    rows->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonAnnulla);
    rows->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(GroupRifGiri);
    layout->addLayout(rows);
}

// When the check fails, accept is not called and the dialog stays open for correction.
void TFormCentriCelle::ButtonOkClick()
{
    if (CheckAndWriteBreakpoints(this, Groups))
        accept();
}
