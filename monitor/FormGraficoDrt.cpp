#include "FormGraficoDrt.h"

#include "AcquisitionFile.h"
#include "FormGestioneTracce.h"
#include "GasRegistryData.h"
#include "MessageBox.h"
#include "StreamDati.h"
#include "Translator.h"
#include "WindowZoom.h"

#include <QApplication>
#include <QCheckBox>
#include <QChartView>
#include <QFile>
#include <QFileInfo>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

struct TTrace
{
    const char* Name;
    QColor Colour;
    bool Dashed;
    int TextId; // 0: Title only
    const char* Title;
    double Scale;
    double TAcquisitionRow::*Real; // null for the integer fields below
    int TAcquisitionRow::*Integer;
};

const TTrace Traces[TFormGraficoDrt::SeriesCount] = {
    {"Series1", Qt::red, false, 235, " x 1000", 0.001, nullptr, &TAcquisitionRow::Giri},
    {"Series5", QColor(0xc0, 0xc0, 0xc0), false, 236, "", 1, &TAcquisitionRow::Lambda, nullptr},
    {"Series6", QColor(0x80, 0x80, 0x80), false, 237, "", 1, &TAcquisitionRow::Inj, nullptr},
    {"Series7", QColor(0xff, 0x00, 0xff), false, 238, "", 1, &TAcquisitionRow::InjBnz, nullptr},
    {"Series9", Qt::black, false, 240, "", 1, &TAcquisitionRow::Press, nullptr},
    {"Series11", QColor(0x00, 0xff, 0x00), false, 241, " x 10", 0.1, &TAcquisitionRow::TRid, nullptr},
    {"Series2", QColor(0x00, 0xff, 0x00), false, 242, " x 10", 0.1, &TAcquisitionRow::TMot, nullptr},
    {"Series3", QColor(0xff, 0xff, 0x00), false, 0, "MAP", 1, &TAcquisitionRow::Map, nullptr},
    {"Series4", QColor(255, 128, 0), false, 0, "Level x 10", 0.1, nullptr, &TAcquisitionRow::Liv},
    {"Series8", QColor(243, 156, 53), true, 0, "Corr.Slow x 10", 0.1, &TAcquisitionRow::Slow, nullptr},
    {"Series10", QColor(241, 76, 20), true, 0, "Corr.Fast x 10", 0.1, &TAcquisitionRow::Fast, nullptr},
    {"Series15", QColor(78, 151, 168), true, 0, "Ox.Sens.", 1, &TAcquisitionRow::Ox, nullptr},
    {"Series13", QColor(0x00, 0x80, 0x80), false, 243, "", 1, &TAcquisitionRow::Lambda2, nullptr},
    {"Series12", QColor(0xc0, 0xc0, 0xc0), false, 244, "", 1, &TAcquisitionRow::Inj2, nullptr},
    {"Series14", QColor(0x80, 0x80, 0x80), false, 245, "", 1, &TAcquisitionRow::InjBnz2, nullptr},
    {"Series16", QColor(43, 64, 107), true, 0, "Corr.Slow 2 x 10", 0.1, &TAcquisitionRow::Slow2, nullptr},
    {"Series17", QColor(29, 123, 99), true, 0, "Corr.Fast 2 x 10", 0.1, &TAcquisitionRow::Fast2, nullptr},
    {"Series18", QColor(179, 8, 14), true, 0, "Ox.Sens. 2", 1, &TAcquisitionRow::Ox2, nullptr},
};

constexpr int FirstSecondBankSeries = 12;

} // namespace

TFormGraficoDrt::TFormGraficoDrt(QWidget* owner, const QString& fileName) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormGraficoDrt"));
    setWindowTitle(QStringLiteral("Grafico"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    MinimiseApplicationAlong(this);
    resize(DesignedWindowSize);
    CreateChart();
    ZoomAndPlace(this, StreamDati->GasRegistryData->GetIntegerValue(QStringLiteral("Zoom")));
    Translate(fileName);
    IsLoaded = Load(fileName);
}

void TFormGraficoDrt::ShowModal(QWidget* owner, const QString& fileName)
{
    TFormGraficoDrt chart(owner, fileName);
    if (chart.Loaded())
        chart.exec();
}

void TFormGraficoDrt::CreateChart()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    layout->setMenuBar(MainMenu);
    MenuGraficoDrt = MainMenu->addMenu(QStringLiteral("&Grafico"));
    MenuTracce = MenuGraficoDrt->addAction(QStringLiteral("Gestione tracce"), this, &TFormGraficoDrt::MenuTracceClick);
    MenuStampa = MenuGraficoDrt->addAction(QStringLiteral("&Stampa"), this, &TFormGraficoDrt::MenuStampaClick);
    MenuGraficoDrt->addSeparator();
    MenuAnnullaZoom = MenuGraficoDrt->addAction(QStringLiteral("&Annulla zoom"), this, &TFormGraficoDrt::MenuAnnullaZoomClick);
    MenuGraficoDrt->addSeparator();
    MenuEsci = MenuGraficoDrt->addAction(QStringLiteral("&Esci"), this, &TFormGraficoDrt::MenuEsciClick);

    Chart = new QChart;
    Chart->setTitle(QStringLiteral("Grafico dati in tempo reale"));
    Chart->setBackgroundBrush(Qt::white);
    for (int i = 0; i < SeriesCount; ++i) {
        auto* series = new QLineSeries(Chart);
        series->setObjectName(QLatin1String(Traces[i].Name));
        QPen pen(Traces[i].Colour, 2);
        if (Traces[i].Dashed)
            pen.setStyle(Qt::DashLine);
        series->setPen(pen);
        series->setPointsVisible(false);
        Chart->addSeries(series);
        Series[static_cast<size_t>(i)] = series;
    }
    auto* x = new QValueAxis;
    x->setTitleText(QStringLiteral("Tempo (s)"));
    auto* y = new QValueAxis;
    QFont bold = x->labelsFont();
    bold.setBold(true);
    x->setLabelsFont(bold);
    y->setLabelsFont(bold);
    Chart->addAxis(x, Qt::AlignBottom);
    Chart->addAxis(y, Qt::AlignLeft);
    for (QLineSeries* series : Series) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    ChartDrt = new QChartView(Chart, this);
    ChartDrt->setObjectName(QStringLiteral("ChartDrt"));
    ChartDrt->setRubberBand(QChartView::RectangleRubberBand);
    ChartDrt->setRenderHint(QPainter::Antialiasing, false);
    layout->addWidget(ChartDrt);
}

QString TFormGraficoDrt::Text(int id) const
{
    return StreamDati->Translator->GetString(id);
}

// The caption carries the file's name up to its first point.
void TFormGraficoDrt::Translate(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype point = name.indexOf(u'.');
    setWindowTitle(Text(229) + QStringLiteral(" - ") + (point < 0 ? QString() : name.left(point)));
    MenuGraficoDrt->setTitle(Text(231));
    MenuTracce->setText(Text(232));
    MenuAnnullaZoom->setText(Text(233));
    MenuStampa->setText(Text(23));
    MenuEsci->setText(Text(20));
    Chart->axes(Qt::Horizontal).first()->setTitleText(Text(247));
    Chart->setTitle(Text(246));
    for (int i = 0; i < SeriesCount; ++i) {
        const TTrace& t = Traces[i];
        Series[static_cast<size_t>(i)]->setName((t.TextId ? Text(t.TextId) : QString()) + QLatin1String(t.Title));
    }
}

bool TFormGraficoDrt::Load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return false;
    AcquisitionFile::TContents contents;
    if (!file.open(QIODevice::ReadOnly) || !AcquisitionFile::Parse(file.readAll(), contents)) {
        ShowMessageBox(this, Text(234), QApplication::applicationName(), MB_OK | MB_ICONSTOP);
        return false;
    }
    const bool secondBank = AcquisitionFile::HasSecondBank(contents.Variant);
    double minimum = 0, maximum = 0;
    for (int i = 0; i < SeriesCount; ++i) {
        const TTrace& t = Traces[i];
        std::vector<QPointF>& points = Points[static_cast<size_t>(i)];
        points.clear();
        if (i < FirstSecondBankSeries || secondBank) {
            points.reserve(contents.Rows.size());
            for (const TAcquisitionRow& row : contents.Rows) {
                const double y = (t.Real ? row.*t.Real : row.*t.Integer) * t.Scale;
                minimum = std::min(minimum, y);
                maximum = std::max(maximum, y);
                points.emplace_back(row.Tempo * 0.001, y);
            }
        }
        Series[static_cast<size_t>(i)]->setVisible(i < FirstSecondBankSeries || secondBank);
    }
    const double start = contents.Rows.empty() ? 0 : contents.Rows.front().Tempo * 0.001;
    const double end = contents.Rows.empty() ? 1 : contents.Rows.back().Tempo * 0.001;
    Chart->axes(Qt::Vertical).first()->setRange(minimum, maximum > minimum ? maximum : minimum + 1);
    auto* x = static_cast<QValueAxis*>(Chart->axes(Qt::Horizontal).first());
    x->setRange(start, end > start ? end : start + 1);
    ShowRange(x->min(), x->max());
    connect(x, &QValueAxis::rangeChanged, this, &TFormGraficoDrt::ShowRange);
    return true;
}

void TFormGraficoDrt::ShowRange(double from, double to)
{
    // Two pixels a column: wide enough for pens of width 2, few enough points to redraw at once.
    const int columns = std::max(ChartDrt->width(), DesignedWindowSize.width()) / 2;
    const auto byX = [](const QPointF& p, double x) { return p.x() < x; };
    for (size_t i = 0; i < Series.size(); ++i) {
        const std::vector<QPointF>& all = Points[i];
        // One point beyond each end, so that the lines run to the edges.
        auto first = std::lower_bound(all.begin(), all.end(), from, byX);
        auto last = std::lower_bound(first, all.end(), to, byX);
        if (first != all.begin())
            --first;
        if (last != all.end())
            ++last;
        QList<QPointF> shown;
        if (last - first <= 2 * columns) {
            shown = QList<QPointF>(first, last);
        } else {
            shown.reserve(2 * columns + 2);
            const double width = (to - from) / columns;
            for (auto p = first; p != last;) {
                const double bucketEnd = p->x() < from ? from : from + (std::floor((p->x() - from) / width) + 1) * width;
                auto low = p, high = p;
                for (; p != last && (p->x() < bucketEnd || p == low); ++p) {
                    if (p->y() < low->y())
                        low = p;
                    if (p->y() > high->y())
                        high = p;
                }
                shown.append(low->x() <= high->x() ? *low : *high);
                if (low != high)
                    shown.append(low->x() <= high->x() ? *high : *low);
            }
        }
        Series[i]->replace(shown);
    }
}

void TFormGraficoDrt::MenuAnnullaZoomClick()
{
    Chart->zoomReset();
}

void TFormGraficoDrt::PrintTo(QPrinter& printer)
{
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter(&printer);
    ChartDrt->render(&painter);
}

void TFormGraficoDrt::MenuStampaClick()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int copies = printer.copyCount();
    printer.setCopyCount(1);
    for (int copy = 0; copy < copies; ++copy)
        PrintTo(printer);
}

TFormGestioneTracce* TFormGraficoDrt::CreateTraceDialog()
{
    auto* dialog = new TFormGestioneTracce(this);
    dialog->setWindowTitle(Text(230));
    dialog->ButtonOk->setText(Text(77));
    dialog->ButtonAnnulla->setText(Text(78));
    int y = 20;
    int height = dialog->height();
    QWidget* previous = nullptr;
    for (int i = 0; i < SeriesCount; ++i) {
        auto* box = new QCheckBox(Series[static_cast<size_t>(i)]->name(), dialog);
        box->setObjectName(QStringLiteral("CheckTrack%1").arg(i));
        box->setChecked(Series[static_cast<size_t>(i)]->isVisible());
        const int boxHeight = box->sizeHint().height();
        box->setGeometry(20, y, dialog->width() - 30, boxHeight);
        if (previous)
            QWidget::setTabOrder(previous, box);
        previous = box;
        y += static_cast<int>(1.5 * boxHeight);
        height += static_cast<int>(1.5 * boxHeight);
    }
    dialog->resize(dialog->width(), height);
    for (QPushButton* button : {dialog->ButtonOk, dialog->ButtonAnnulla})
        button->move(button->x(), y);
    QWidget::setTabOrder(previous, dialog->ButtonOk);
    QWidget::setTabOrder(dialog->ButtonOk, dialog->ButtonAnnulla);
    return dialog;
}

void TFormGraficoDrt::ApplyTraceDialog(TFormGestioneTracce* dialog)
{
    for (int i = 0; i < SeriesCount; ++i)
        if (auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("CheckTrack%1").arg(i)))
            Series[static_cast<size_t>(i)]->setVisible(box->isChecked());
}

void TFormGraficoDrt::MenuTracceClick()
{
    TFormGestioneTracce* dialog = CreateTraceDialog();
    if (dialog->exec() == QDialog::Accepted)
        ApplyTraceDialog(dialog);
    delete dialog;
}

void TFormGraficoDrt::MenuEsciClick()
{
    close();
}
