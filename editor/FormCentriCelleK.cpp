/*
 * Builds the K-map breakpoint editor: an rpm column group and an injection-time row group. Each
 * group is built with twelve entries but sized for the columns and rows the data module reports.
 * Entries past those counts show 0, and with fewer than seven columns the rpm group shows six
 * entries. OK runs CheckAndWriteBreakpoints and closes only on success. Showing the dialog puts
 * focus on the first rpm entry.
 */
#include "FormCentriCelleK.h"

#include "NumericEdit.h"
#include "StreamDati.h"
#include "Translator.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
enum : int { RpmErrorText = 75, RpmGroupText = 76, OkText = 77, CancelText = 78, CaptionText = 79,
             TimeErrorText = 80, TimeGroupText = 81 };
constexpr int Points = 12;
constexpr int FewColumns = 7; // below this the six rpm entries spread over the group
const QColor Background(204, 204, 204);
} // namespace

TFormCentriCelleK::TFormCentriCelleK(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormCentriCelleK"));
    setAutoFillBackground(true);
    setPalette(QPalette(Background));
    resize(477, 496);
    TStreamDati& data = *StreamDati;
    const auto text = [&data](int id) { return data.Translator->GetString(id); };
    setWindowTitle(text(CaptionText));
    const int columns = data.GetKMapColumns();
    const int rows = data.GetKMapRows();

    TBreakpointGroup rpm{columns, true, 200, 8000, RpmErrorText};
    // int(v) truncates toward zero before the setter gets the value.
    rpm.Write = [&data](int i, double v) { data.SetKMapRpmAxis(i, int(v)); };
    rpm.Build(this, "GroupRifGiri", text(RpmGroupText), "EditRifGiri", "LabelGiri", Points, 1, 4);
    TBreakpointGroup time{rows, false, 0, 30, TimeErrorText};
    time.Write = [&data](int i, double v) { data.SetKMapTinjAxis(i, v); };
    time.Build(this, "GroupRifTempi", text(TimeGroupText), "NumEditRifMap", "LabelInj", Points, 0.01, 5);
    GroupRifGiri = rpm.Box;
    GroupRifTempi = time.Box;
    EditRifGiri = rpm.Entries;
    NumEditRifMap = time.Entries;
    rpm.Entries.back()->SetNextControl(time.Entries.front());
    // All twelve entries start at 0, so entries past the map's columns or rows show 0.
    for (int i = 0; i < Points; ++i) {
        EditRifGiri[i]->SetIntValue(0);
        NumEditRifMap[i]->SetIntValue(0);
    }
    // With fewer than seven columns, entries 7 to 12 and their labels hide, leaving six. For
    // example, with 5 columns six entries still show. The sixth entry then hands on to the time
    // group instead of the twelfth.
    if (columns < FewColumns) {
        for (int i = FewColumns - 1; i < Points; ++i) {
            EditRifGiri[i]->hide();
            // Labels are numbered from 1, so entry i pairs with LabelGiri(i + 1).
            GroupRifGiri->findChild<QWidget*>(QStringLiteral("LabelGiri%1").arg(i + 1))->hide();
        }
        rpm.Entries[FewColumns - 2]->SetNextControl(time.Entries.front());
    }
    // These loops rely on columns and rows being at most Points, the number of entries that were
    // built.
    for (int i = 0; i < columns; ++i)
        EditRifGiri[i]->SetIntValue(int(data.GetKMapRpmAxis(i)));
    for (int i = 0; i < rows; ++i)
        NumEditRifMap[i]->SetValue(data.GetKMapTinjAxis(i));
    Groups = {std::move(rpm), std::move(time)};

    ButtonOk = new QPushButton(text(OkText), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    connect(ButtonOk, &QPushButton::clicked, this, &TFormCentriCelleK::ButtonOkClick);
    ButtonAnnulla = new QPushButton(text(CancelText), this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonAnnulla);
    auto* groups = new QHBoxLayout;
    groups->addWidget(GroupRifGiri);
    groups->addWidget(GroupRifTempi);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
}

// Focus is set after the base showEvent, once the dialog is being shown.
void TFormCentriCelleK::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormCentriCelleK::FormShow()
{
    // front() needs at least one rpm entry, which Build creates with Points entries.
    EditRifGiri.front()->setFocus();
}

void TFormCentriCelleK::ButtonOkClick()
{
    if (CheckAndWriteBreakpoints(this, Groups))
        accept();
}
