/*
 * A dialog for the wireless stick and its remote module. It has pages for each device's name,
 * address and power, link quality and channel, PIN change, a network scan that lists nodes and
 * connects one, an energy spectrum, and firmware programming through a separate bootloader object.
 * It borrows an open TGasVix (restricted while a session is active) or makes its own. A timer
 * polls energy and link quality, and every operation that talks to the transport pauses that timer
 * through TTimerPause. Busy blocks closing and new operations while a scan pumps events. All
 * captions come from a caller-supplied text list indexed by entry number.
 */
#include "GasVixFormLight.h"

#include "Clock.h"
#include "CodePage.h"
#include "ComSerGas.h"
#include "GasVix.h"
#include "GasVixProg.h"
#include "MessageBox.h"
#include "VixKeyFilter.h"
#include "VixSpectrumChart.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace {

const QString FormCaption = QStringLiteral("Wireless Communication");
const QString NoVersion = QStringLiteral("H0 - F0 - M0 - P0");
constexpr int ChannelCount = 16;
constexpr int LastChannel = 15;
// The transport's read timeout during a network scan. The previous timeout is restored afterwards.
constexpr int ScanReadTimeoutMs = 100;
// The number of discovery requests per channel given to the transport. It is also the range of the
// request progress bar.
constexpr int ScanRepeats = 5;
// The three power choices (min, default, max) map to these power indexes. PowerItemOf maps them
// back, so 7→0, 14→1 and 21→2 each round-trip.
constexpr int PowerIndexOfItem[3] = {7, 14, 21};
constexpr int NodeRole = Qt::UserRole;
constexpr uint32_t RemoteBootPauseMs = 100;
constexpr uint32_t ReopenPauseMs = 200;
// The bootloader search tries COM indexes 0 through 254.
constexpr int LastComIndex = 254;

// The link pictures: an antenna with waves, green when the module answers, grey and struck
// through when it does not.
QPixmap LinkPicture(bool connected)
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = connected ? QColor(0, 150, 60) : QColor(140, 140, 140);
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(24, 20, 24, 44);
    p.drawLine(16, 44, 32, 44);
    p.setBrush(colour);
    p.drawEllipse(QPointF(24, 18), 3, 3);
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree, so 30 * 16 is 30°.
    p.drawArc(QRectF(14, 8, 20, 20), 30 * 16, 120 * 16);
    p.drawArc(QRectF(6, 0, 36, 36), 35 * 16, 110 * 16);
    if (!connected) {
        p.setPen(QPen(QColor(200, 30, 30), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(8, 8, 40, 40);
    }
    return pixmap;
}

// The state picture of a device that a PIN protects: a padlock.
QIcon PadlockIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 90, 0), 2));
    p.drawArc(QRectF(4, 1, 8, 10), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 170, 20));
    p.drawRect(QRectF(2, 7, 12, 8));
    return QIcon(pixmap);
}

QIcon BlankIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    return QIcon(pixmap);
}

// A name field is 10 characters with no guaranteed terminator. qstrnlen stops at the array size,
// and the bytes are decoded as Windows-1252.
QString NameOf(const char (&name)[10])
{
    return FromWindows1252(QByteArrayView(name, static_cast<qsizetype>(qstrnlen(name, sizeof name))));
}

// Text that does not parse as an integer gives the fallback. For example, "x" with fallback 15
// gives 15.
int NumberOr(const QLineEdit* edit, int fallback)
{
    bool ok = false;
    const int value = edit->text().toInt(&ok);
    return ok ? value : fallback;
}

// The label starts empty. SetCaptions gives it its text once the text list is loaded.
QLabel* Caption(QWidget* parent)
{
    return new QLabel(parent);
}

} // namespace

// Stops the update timer for the length of an operation; the outermost one starts it again.
class TGasVixFormLight::TTimerPause
{
public:
    // PauseDepth counts nested pauses. Only the first one stops the timer.
    explicit TTimerPause(TGasVixFormLight& form) : Form(form)
    {
        if (Form.PauseDepth++ == 0)
            Form.TimerUpdate->stop();
    }
    ~TTimerPause()
    {
        // The timer restarts only when the outermost pause ends, and never after FormClose has
        // run.
        if (--Form.PauseDepth == 0 && !Form.Closed)
            Form.TimerUpdate->start();
    }

private:
    TGasVixFormLight& Form;
};

// When a transport is borrowed, the caller's error flags are used if given and the shared interval
// is used. sessionActive makes the dialog Restricted, which disables scan, connect and disconnect.
TGasVixFormLight::TGasVixFormLight(QWidget* owner, const std::vector<std::wstring>& texts, bool sessionActive,
                                   TGasVix* transport, uint32_t* transportFlags)
    : QDialog(owner)
{
    BuildForm();
    if (transport) {
        Transport = transport;
        TransportFlags = transportFlags ? transportFlags : &OwnErrorFlags;
        TimerUpdate->setInterval(SharedTimerMs);
        Restricted = sessionActive;
    } else {
        // An own transport starts at DefaultBaudIndex in frame mode and reports into
        // OwnErrorFlags.
        Transport = new TGasVix(PortWireless, DefaultBaudIndex, &OwnErrorFlags, true, 0, 0);
        TransportFlags = &OwnErrorFlags;
        OwnsTransport = true;
        TimerUpdate->setInterval(OwnTimerMs);
    }
    // OpenedTransport is set even if Open fails, so FormClose still closes a transport this dialog
    // tried to open.
    if (!Transport->IsOpen()) {
        Transport->Open();
        OpenedTransport = true;
    }
    // The texts must be loaded before RefreshDongle, which may show an error message built from
    // entry 10.
    for (const std::wstring& text : texts)
        Texts << QString::fromStdWString(text);
    RefreshDongle();
    RefreshMcu();
    SetCaptions();
    TimerUpdate->start();
}

TGasVixFormLight::~TGasVixFormLight()
{
    // FormClose is guarded by Closed, so running it here after done or closeEvent does nothing
    // more.
    FormClose();
}

// ---- The form ------------------------------------------------------------------------------

void TGasVixFormLight::BuildForm()
{
    setWindowTitle(FormCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);

    // The timer is created before the pages because the page builders and TTimerPause rely on it.
    TimerUpdate = new QTimer(this);
    TimerUpdate->setInterval(OwnTimerMs);
    connect(TimerUpdate, &QTimer::timeout, this, &TGasVixFormLight::TimerUpdateTimer);

    PageControl = new QTabWidget(this);
    TabDevices = BuildDevicesPage();
    TabScansione = BuildNetworkPage();
    TabTest = BuildSpectrumPage();
    PageControl->addTab(TabDevices, QString());
    PageControl->addTab(TabScansione, QString());
    PageControl->addTab(TabTest, QString());
    // The network list is rebuilt from the transport's nodes each time that page is shown.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl->widget(index) == TabScansione)
            TabScansioneShow();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(PageControl);
    // Enter belongs to the edits, never to a default button.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
}

QWidget* TGasVixFormLight::BuildDevicesPage()
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    // Each device page sits alone in its own one-tab QTabWidget so that it gets a captioned tab.
    // The lambda assigns the control through the reference.
    const auto single = [&](QTabWidget*& control, QWidget* tab) {
        control = new QTabWidget(page);
        control->addTab(tab, QString());
        row->addWidget(control);
    };
    single(PageDongle, TabSettingsDongle = BuildDongleTab());
    single(PageLink, TabLink = BuildLinkTab());
    single(PagePin, TabPin = BuildPinTab());
    single(PageRemote, TabSettingsMcu = BuildMcuTab());
    // The stick and module pages get 3 parts of the width, and the link and PIN pages 2 parts
    // each.
    row->setStretch(0, 3);
    row->setStretch(1, 2);
    row->setStretch(2, 2);
    row->setStretch(3, 3);
    return page;
}

// The file edit is read-only and filled only by the browse button. The bar stays hidden until
// programming runs.
QGroupBox* TGasVixFormLight::BuildProgramGroup(QLabel*& label, QLineEdit*& edit, QPushButton*& browse,
                                               QPushButton*& program, QProgressBar*& bar)
{
    auto* group = new QGroupBox;
    auto* grid = new QGridLayout(group);
    label = Caption(group);
    edit = new QLineEdit(group);
    edit->setReadOnly(true);
    browse = new QPushButton(group);
    program = new QPushButton(group);
    bar = new QProgressBar(group);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->hide();
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(edit, 1, 0, 1, 2);
    grid->addWidget(browse, 2, 0);
    grid->addWidget(program, 2, 1);
    grid->addWidget(bar, 3, 0, 1, 2);
    return group;
}

QWidget* TGasVixFormLight::BuildDongleTab()
{
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    GroupPropertyDongle = new QGroupBox(tab);
    auto* grid = new QGridLayout(GroupPropertyDongle);
    LabelVersionDongle = Caption(GroupPropertyDongle);
    LabVersionDongle = new QLabel(NoVersion, GroupPropertyDongle);
    LabelNomeDongle = Caption(GroupPropertyDongle);
    EditNomeDongle = new QLineEdit(GroupPropertyDongle);
    EditNomeDongle->setMaxLength(9);
    LabelIndirizzoDongle = Caption(GroupPropertyDongle);
    EditIndirizzoDongle = new QLineEdit(GroupPropertyDongle);
    LabelPotenzaDongle = Caption(GroupPropertyDongle);
    ComboPotenzaDongle = new QComboBox(GroupPropertyDongle);
    grid->addWidget(LabelVersionDongle, 0, 0);
    grid->addWidget(LabVersionDongle, 1, 0);
    grid->addWidget(LabelNomeDongle, 2, 0);
    grid->addWidget(EditNomeDongle, 3, 0);
    grid->addWidget(LabelIndirizzoDongle, 4, 0);
    grid->addWidget(EditIndirizzoDongle, 5, 0);
    grid->addWidget(LabelPotenzaDongle, 6, 0);
    grid->addWidget(ComboPotenzaDongle, 7, 0);
    column->addWidget(GroupPropertyDongle);
    GroupProgramDongle =
        BuildProgramGroup(LabelFileDongle, EditFileNameDongle, ButtonSfogliaDongle, ButtonProgramDongle,
                          ProgressBarDongle);
    column->addWidget(GroupProgramDongle);
    column->addStretch();

    for (QComboBox* combo : {ComboPotenzaDongle})
        combo->addItems({"min (-10dBm)", "default (0dBm)", "max (+3dBm)"});
    WatchKeys(EditNomeDongle);
    WatchKeys(EditIndirizzoDongle);
    for (QWidget* w : {static_cast<QWidget*>(EditNomeDongle), static_cast<QWidget*>(EditIndirizzoDongle),
                       static_cast<QWidget*>(ComboPotenzaDongle)})
        WatchExit(w);
    // activated fires only on the user's choice, not when a refresh calls setCurrentIndex, so
    // refreshing never writes power back.
    connect(ComboPotenzaDongle, &QComboBox::activated, this, &TGasVixFormLight::ComboPotenzaDongleChange);
    connect(ButtonSfogliaDongle, &QPushButton::clicked, this, &TGasVixFormLight::ButtonSfogliaDongleClick);
    connect(ButtonProgramDongle, &QPushButton::clicked, this, &TGasVixFormLight::ButtonProgramDongleClick);
    return tab;
}

QWidget* TGasVixFormLight::BuildMcuTab()
{
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    GroupPropertyMcu = new QGroupBox(tab);
    auto* grid = new QGridLayout(GroupPropertyMcu);
    LabelVersionMcu = Caption(GroupPropertyMcu);
    LabVersionMcu = new QLabel(NoVersion, GroupPropertyMcu);
    LabelNomeMcu = Caption(GroupPropertyMcu);
    EditNomeMcu = new QLineEdit(GroupPropertyMcu);
    EditNomeMcu->setMaxLength(9);
    LabelIndirizzoMcu = Caption(GroupPropertyMcu);
    EditIndirizzoMcu = new QLineEdit(GroupPropertyMcu);
    LabelPotenzaMcu = Caption(GroupPropertyMcu);
    ComboPotenzaMcu = new QComboBox(GroupPropertyMcu);
    ComboPotenzaMcu->addItems({"min (-10dBm)", "default (0dBm)", "max (+3dBm)"});
    grid->addWidget(LabelVersionMcu, 0, 0);
    grid->addWidget(LabVersionMcu, 1, 0);
    grid->addWidget(LabelNomeMcu, 2, 0);
    grid->addWidget(EditNomeMcu, 3, 0);
    grid->addWidget(LabelIndirizzoMcu, 4, 0);
    grid->addWidget(EditIndirizzoMcu, 5, 0);
    grid->addWidget(LabelPotenzaMcu, 6, 0);
    grid->addWidget(ComboPotenzaMcu, 7, 0);
    column->addWidget(GroupPropertyMcu);
    GroupProgramMcu =
        BuildProgramGroup(LabelFileMcu, EditFileNameMcu, ButtonSfogliaMcu, ButtonProgramMcu, ProgressBarMcu);
    column->addWidget(GroupProgramMcu);
    column->addStretch();

    WatchKeys(EditNomeMcu);
    WatchKeys(EditIndirizzoMcu);
    for (QWidget* w : {static_cast<QWidget*>(EditNomeMcu), static_cast<QWidget*>(EditIndirizzoMcu),
                       static_cast<QWidget*>(ComboPotenzaMcu)})
        WatchExit(w);
    connect(ComboPotenzaMcu, &QComboBox::activated, this, &TGasVixFormLight::ComboPotenzaMcuChange);
    connect(ButtonSfogliaMcu, &QPushButton::clicked, this, &TGasVixFormLight::ButtonSfogliaMcuClick);
    connect(ButtonProgramMcu, &QPushButton::clicked, this, &TGasVixFormLight::ButtonProgramMcuClick);
    return tab;
}

QWidget* TGasVixFormLight::BuildLinkTab()
{
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    auto* pictures = new QWidget(tab);
    pictures->setFixedSize(48, 48);
    // Both pictures share one 48×48 spot. ShowLinkPicture shows exactly one of them.
    ImageConnected = new QLabel(pictures);
    ImageConnected->setPixmap(LinkPicture(true));
    ImageConnected->setGeometry(0, 0, 48, 48);
    ImageConnected->hide();
    ImageNotConnected = new QLabel(pictures);
    ImageNotConnected->setPixmap(LinkPicture(false));
    ImageNotConnected->setGeometry(0, 0, 48, 48);
    column->addWidget(pictures, 0, Qt::AlignHCenter);

    ProgressBarLink = new QProgressBar(tab);
    ProgressBarLink->setRange(0, MaxLevel);
    ProgressBarLink->setValue(0);
    ProgressBarLink->setTextVisible(false);
    LabelLink = new QLabel(QStringLiteral("Quality (0)"), tab);
    LabelLink->setAlignment(Qt::AlignCenter);
    ProgressBarEnergy = new QProgressBar(tab);
    ProgressBarEnergy->setRange(0, MaxLevel);
    ProgressBarEnergy->setValue(0);
    ProgressBarEnergy->setTextVisible(false);
    LabelEnergy = new QLabel(QStringLiteral("Energy (0)"), tab);
    LabelEnergy->setAlignment(Qt::AlignCenter);
    LabelCanale = Caption(tab);
    ComboCanale = new QComboBox(tab);
    for (int channel = 0; channel < ChannelCount; ++channel)
        ComboCanale->addItem(QString::number(channel));
    for (QWidget* w : std::initializer_list<QWidget*>{ProgressBarLink, LabelLink, ProgressBarEnergy, LabelEnergy,
                                                      LabelCanale, ComboCanale})
        column->addWidget(w);
    column->addStretch();
    connect(ComboCanale, &QComboBox::activated, this, &TGasVixFormLight::ComboCanaleChange);
    return tab;
}

QWidget* TGasVixFormLight::BuildPinTab()
{
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    LabelPinCorrente = new QLabel(QStringLiteral("Current PIN"), tab);
    EditPinCorrente = new QLineEdit(tab);
    LabelPin = new QLabel(QStringLiteral("PIN"), tab);
    EditPin = new QLineEdit(tab);
    for (QLineEdit* edit : {EditPinCorrente, EditPin}) {
        edit->setMaxLength(4);
        edit->setEchoMode(QLineEdit::Password);
        WatchKeys(edit);
    }
    ButtonChangePin = new QPushButton(tab);
    ButtonRemovePin = new QPushButton(tab);
    ButtonReadPin = new QPushButton(tab);
    // The read-PIN button is wired up but kept hidden.
    ButtonReadPin->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{LabelPinCorrente, EditPinCorrente, LabelPin, EditPin,
                                                      ButtonChangePin, ButtonRemovePin, ButtonReadPin})
        column->addWidget(w);
    column->addStretch();
    connect(ButtonChangePin, &QPushButton::clicked, this, &TGasVixFormLight::ButtonChangePinClick);
    connect(ButtonRemovePin, &QPushButton::clicked, this, &TGasVixFormLight::ButtonRemovePinClick);
    connect(ButtonReadPin, &QPushButton::clicked, this, &TGasVixFormLight::ButtonReadPinClick);
    return tab;
}

QWidget* TGasVixFormLight::BuildNetworkPage()
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    GroupDevice = new QGroupBox(page);
    auto* devices = new QVBoxLayout(GroupDevice);
    ListDevice = new QTreeWidget(GroupDevice);
    ListDevice->setColumnCount(4);
    ListDevice->setRootIsDecorated(false);
    ListDevice->setAllColumnsShowFocus(true);
    ListDevice->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListDevice->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListDevice->setCursor(Qt::PointingHandCursor);
    ListDevice->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid #d0d0d0; }"));
    QFont listFont = ListDevice->font();
    listFont.setPixelSize(13);
    ListDevice->setFont(listFont);
    const int widths[4] = {150, 70, 70, 150};
    for (int i = 0; i < 4; ++i)
        ListDevice->setColumnWidth(i, widths[i]);
    ButtonConnectMcu = new QPushButton(GroupDevice);
    ButtonDisconnectMcu = new QPushButton(GroupDevice);
    devices->addWidget(ListDevice);
    devices->addWidget(ButtonConnectMcu);
    devices->addWidget(ButtonDisconnectMcu);
    row->addWidget(GroupDevice, 3);

    GroupScan = new QGroupBox(page);
    auto* scan = new QGridLayout(GroupScan);
    ButtonScan = new QPushButton(GroupScan);
    LabelStartCh = Caption(GroupScan);
    EditStartCh = new QLineEdit(QStringLiteral("0"), GroupScan);
    LabelEndCh = Caption(GroupScan);
    EditEndCh = new QLineEdit(QStringLiteral("15"), GroupScan);
    LabelCanali = Caption(GroupScan);
    BarraCanali = new QProgressBar(GroupScan);
    BarraCanali->setRange(0, LastChannel);
    LabelScan = Caption(GroupScan);
    BarraScansione = new QProgressBar(GroupScan);
    ButtonAbort = new QPushButton(GroupScan);
    scan->addWidget(LabelStartCh, 0, 0);
    scan->addWidget(EditStartCh, 0, 1);
    scan->addWidget(LabelEndCh, 1, 0);
    scan->addWidget(EditEndCh, 1, 1);
    scan->addWidget(ButtonScan, 2, 0, 1, 2);
    scan->addWidget(LabelCanali, 3, 0, 1, 2);
    scan->addWidget(BarraCanali, 4, 0, 1, 2);
    scan->addWidget(LabelScan, 5, 0, 1, 2);
    scan->addWidget(BarraScansione, 6, 0, 1, 2);
    scan->addWidget(ButtonAbort, 7, 0, 1, 2);
    scan->setRowStretch(8, 1);
    row->addWidget(GroupScan, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{LabelCanali, BarraCanali, LabelScan, BarraScansione, ButtonAbort})
        w->hide();
    // These stay disabled until a successful stick read: SetDongleEnabled turns on the list, the
    // edits and the scan button, and TabScansioneShow handles connect and disconnect.
    for (QWidget* w : std::initializer_list<QWidget*>{ListDevice, ButtonConnectMcu, ButtonDisconnectMcu, ButtonScan,
                                                      EditStartCh, EditEndCh})
        w->setEnabled(false);

    connect(ButtonScan, &QPushButton::clicked, this, &TGasVixFormLight::ButtonScanClick);
    connect(ButtonAbort, &QPushButton::clicked, this, &TGasVixFormLight::ButtonAbortClick);
    connect(ButtonConnectMcu, &QPushButton::clicked, this, &TGasVixFormLight::ButtonConnectMcuClick);
    connect(ButtonDisconnectMcu, &QPushButton::clicked, this, &TGasVixFormLight::ButtonDisconnectMcuClick);
    connect(ListDevice, &QTreeWidget::itemDoubleClicked, this, &TGasVixFormLight::ListDeviceDblClick);
    return page;
}

QWidget* TGasVixFormLight::BuildSpectrumPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    ButtonScanEnergy = new QPushButton(page);
    ButtonStopEnergy = new QPushButton(page);
    ButtonStopEnergy->hide();
    LabelScanTime = new QLabel(QStringLiteral("Time: 0"), page);
    LabelScanTime->hide();
    row->addWidget(ButtonScanEnergy);
    row->addWidget(ButtonStopEnergy);
    row->addWidget(LabelScanTime);
    row->addStretch();
    ChartScan = new TVixSpectrumChart(page);
    ChartScan->setMinimumHeight(260);
    column->addLayout(row);
    column->addWidget(ChartScan, 1);
    // Enabled only by SetDongleEnabled after the stick has been read.
    ButtonScanEnergy->setEnabled(false);
    connect(ButtonScanEnergy, &QPushButton::clicked, this, &TGasVixFormLight::ButtonScanEnergyClick);
    // Stop shares the abort handler, which only sets AbortRequested.
    connect(ButtonStopEnergy, &QPushButton::clicked, this, &TGasVixFormLight::ButtonAbortClick);
    return page;
}

void TGasVixFormLight::SetCaptions()
{
    // Entries 50 to 85 of the text list are the captions. A missing entry leaves a blank caption.
    PageControl->setTabText(0, Text(50));
    PageDongle->setTabText(0, Text(51));
    PageRemote->setTabText(0, Text(52));
    for (QGroupBox* g : {GroupPropertyDongle, GroupPropertyMcu})
        g->setTitle(Text(53));
    for (QLabel* l : {LabelVersionDongle, LabelVersionMcu})
        l->setText(Text(54));
    for (QLabel* l : {LabelNomeDongle, LabelNomeMcu})
        l->setText(Text(55));
    for (QLabel* l : {LabelIndirizzoDongle, LabelIndirizzoMcu})
        l->setText(Text(56));
    for (QLabel* l : {LabelPotenzaDongle, LabelPotenzaMcu})
        l->setText(Text(57));
    for (QGroupBox* g : {GroupProgramDongle, GroupProgramMcu})
        g->setTitle(Text(58));
    for (QLabel* l : {LabelFileDongle, LabelFileMcu})
        l->setText(Text(59));
    for (QPushButton* b : {ButtonProgramDongle, ButtonProgramMcu})
        b->setText(Text(60));
    for (QPushButton* b : {ButtonSfogliaDongle, ButtonSfogliaMcu})
        b->setText(Text(61));
    PagePin->setTabText(0, Text(62));
    ButtonRemovePin->setText(Text(63));
    ButtonChangePin->setText(Text(64));
    ButtonReadPin->setText(Text(65));
    PageLink->setTabText(0, Text(66));
    LabelCanale->setText(Text(67));
    PageControl->setTabText(1, Text(68));
    GroupDevice->setTitle(Text(69));
    ListDevice->setHeaderLabels({Text(70), Text(71), Text(72), Text(73)});
    ButtonConnectMcu->setText(Text(74));
    ButtonDisconnectMcu->setText(Text(75));
    GroupScan->setTitle(Text(76));
    ButtonScan->setText(Text(77));
    LabelStartCh->setText(Text(78));
    LabelEndCh->setText(Text(79));
    LabelCanali->setText(Text(80));
    LabelScan->setText(Text(81));
    ButtonAbort->setText(Text(82));
    PageControl->setTabText(2, Text(83));
    ButtonScanEnergy->setText(Text(84));
    ButtonStopEnergy->setText(Text(85));
    // Each one-page control is at least as wide as its caption.
    for (QTabWidget* single : {PageDongle, PageLink, PagePin, PageRemote})
        single->setMinimumWidth(single->tabBar()->sizeHint().width() + 12);
}

void TGasVixFormLight::WatchKeys(QWidget* widget)
{
    widget->installEventFilter(this);
}

void TGasVixFormLight::WatchExit(QWidget* widget)
{
    widget->installEventFilter(this);
}

// The form sees every key first: Escape closes it; the edits then filter what they take.
bool TGasVixFormLight::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true eats the key. Escape closes the dialog from any watched control. A key that
    // TVixKeyFilter maps to 0 goes on to normal handling.
    if (event->type() == QEvent::KeyPress) {
        const int key = TVixKeyFilter::CharOf(*static_cast<QKeyEvent*>(event));
        if (key == TVixKeyFilter::Escape) {
            FormKeyPress(key);
            return true;
        }
        if (key == 0)
            return false;
        if (watched == EditNomeDongle)
            return EditNomeDongleKeyPress(key);
        if (watched == EditIndirizzoDongle)
            return EditIndirizzoDongleKeyPress(key);
        if (watched == EditNomeMcu)
            return EditNomeMcuKeyPress(key);
        if (watched == EditIndirizzoMcu)
            return EditIndirizzoMcuKeyPress(key);
        if (watched == EditPin || watched == EditPinCorrente)
            return EditPinKeyPress(key);
    } else if (event->type() == QEvent::FocusOut) {
        // A popup or a message box taking the focus is not leaving the control.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving a settings control reloads that device's values, so an edit never confirmed with
        // Enter is discarded.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (watched == EditNomeDongle || watched == EditIndirizzoDongle || watched == ComboPotenzaDongle)
                DongleExit();
            else if (watched == EditNomeMcu || watched == EditIndirizzoMcu || watched == ComboPotenzaMcu)
                McuExit();
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TGasVixFormLight::FormCloseQuery()
{
    // A close is refused while a scan or spectrum run is pumping events.
    return !Busy;
}

void TGasVixFormLight::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
    // FormClose runs only if the base class accepted the close.
    if (event->isAccepted())
        FormClose();
}

// Escape, accept and reject all end here, so they too are refused while Busy.
void TGasVixFormLight::done(int result)
{
    if (!FormCloseQuery())
        return;
    FormClose();
    QDialog::done(result);
}

// A transport of its own is freed; one the dialog opened is closed; one that was open stays open.
void TGasVixFormLight::FormClose()
{
    if (Closed)
        return;
    Closed = true;
    TimerUpdate->stop();
    // An own transport is deleted. A borrowed one is only closed, and only if this dialog opened
    // it. Setting Transport to null afterwards makes the handlers' null checks stop using it.
    if (OwnsTransport)
        delete Transport;
    else if (OpenedTransport && Transport)
        Transport->Close();
    Transport = nullptr;
}

void TGasVixFormLight::FormKeyPress(int key)
{
    if (key == TVixKeyFilter::Escape)
        close();
}

// ---- Texts and messages --------------------------------------------------------------------

QString TGasVixFormLight::Text(int entry) const
{
    // An entry outside the list gives an empty string.
    return entry >= 0 && entry < Texts.size() ? Texts[entry] : QString();
}

void TGasVixFormLight::Message(const QString& text, bool error)
{
    ShowMessageBox(this, text, windowTitle(), MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

void TGasVixFormLight::Message(int entry, bool error)
{
    Message(Text(entry), error);
}

void TGasVixFormLight::MessageWithValue(int entry, long long value)
{
    // Always shown as an error. For example, entry 10 with flags 5 reads as that text followed by
    // "5.".
    Message(Text(entry) + QString::number(value) + QLatin1Char('.'), true);
}

// ---- Link page -----------------------------------------------------------------------------

void TGasVixFormLight::TimerUpdateTimer()
{
    // Stopped while polling, because ReadLinkQuality talks to the stick. It restarts below only if
    // no operation holds a pause and the form is still open.
    TimerUpdate->stop();
    if (!Transport || !Transport->IsOpen()) {
        ShowLinkPicture(false);
    } else {
        const int energy = Transport->GetEnergyLevel();
        LabelEnergy->setText(QStringLiteral("Energy (%1)").arg(energy));
        ProgressBarEnergy->setValue(std::clamp(energy, 0, MaxLevel));
        if (ModuleConnected()) {
            ShowLinkPicture(true);
            // Starting at QuietLevel makes a failed read show 0. A reading of -70 shows as -70 -
            // (-94) = 24.
            int level = TGasVix::QuietLevel;
            Transport->ReadLinkQuality(&level, VixRemote);
            const int value = level - TGasVix::QuietLevel;
            ProgressBarLink->setValue(std::clamp(value, 0, MaxLevel));
            LabelLink->setText(QStringLiteral("Quality (%1)").arg(value));
            // A rise in the transport's channel-change count means the devices may now sit
            // elsewhere, so both pages are read again.
            if (Transport->GetChannelChanges() > SeenChannelChanges) {
                SeenChannelChanges = Transport->GetChannelChanges();
                RefreshDongle();
                RefreshMcu();
            }
        } else {
            ProgressBarLink->setValue(0);
            LabelLink->setText(QStringLiteral("Quality (0)"));
            ShowLinkPicture(false);
        }
    }
    if (!Closed && PauseDepth == 0)
        TimerUpdate->start();
}

void TGasVixFormLight::ShowLinkPicture(bool connected)
{
    ImageConnected->setVisible(connected);
    ImageNotConnected->setVisible(!connected);
}

bool TGasVixFormLight::ModuleConnected() const
{
    const TVixNode* node = Transport ? Transport->GetCurrentNode() : nullptr;
    return node && node->Connected;
}

bool TGasVixFormLight::ModuleLinked() const
{
    // Linked also needs the stick's own LinkUp flag, not just a connected node.
    return ModuleConnected() && Transport->GetLocal().LinkUp;
}

// ---- Device pages --------------------------------------------------------------------------

QString TGasVixFormLight::VersionText(int h, int f, int m, int p)
{
    return QStringLiteral("H%1 - F%2 - M%3 - P%4").arg(h).arg(f).arg(m).arg(p);
}

// For example, 12 gives 1 (default) and 18 gives 2 (max).
int TGasVixFormLight::PowerItemOf(int powerIndex)
{
    if (powerIndex <= 10)
        return 0;
    return powerIndex <= 17 ? 1 : 2;
}

// An empty or non-numeric text is address 1; a number too large for an address is refused (-1)
// rather than cut to 16 bits.
int TGasVixFormLight::AddressOf(const QString& text)
{
    // For example, "abc" gives 1 and an all-digit number too big for a 64-bit integer gives -1. An
    // in-range value such as 70000 is returned unchanged for the transport's setter to judge.
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok) {
        const bool digits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
        return digits ? -1 : 1;
    }
    return value < INT_MIN || value > INT_MAX ? -1 : static_cast<int>(value);
}

// A failed read shows message 10 with the transport's flags, then disables and clears the page. A
// closed transport just disables it, with no message.
void TGasVixFormLight::RefreshDongle()
{
    if (Transport && Transport->IsOpen()) {
        if (Transport->ReadLocalInfo()) {
            const TVixLocalInfo& local = Transport->GetLocal();
            SetDongleEnabled(true);
            LabVersionDongle->setText(VersionText(local.VersionH, local.VersionF, local.VersionM, local.VersionP));
            EditNomeDongle->setText(NameOf(local.Name));
            EditIndirizzoDongle->setText(QString::number(local.Address));
            ComboPotenzaDongle->setCurrentIndex(PowerItemOf(local.PowerIndex));
            return;
        }
        MessageWithValue(10, *TransportFlags);
    }
    SetDongleEnabled(false);
    ClearDongle();
}

void TGasVixFormLight::SetDongleEnabled(bool on)
{
    // The PIN, spectrum and scan controls all depend on the stick having been read.
    for (QWidget* w : std::initializer_list<QWidget*>{
             LabVersionDongle, LabelEnergy, ProgressBarEnergy, EditNomeDongle, EditIndirizzoDongle, ComboPotenzaDongle,
             ButtonRemovePin, ButtonChangePin, ButtonReadPin, EditPin, EditPinCorrente, ButtonScanEnergy, ListDevice,
             EditStartCh, EditEndCh})
        w->setEnabled(on);
    // The scan button also stays off while Restricted.
    ButtonScan->setEnabled(on && !Restricted);
}

void TGasVixFormLight::ClearDongle()
{
    LabVersionDongle->setText(NoVersion);
    LabelEnergy->setText(QStringLiteral("Energy (0)"));
    ProgressBarEnergy->setValue(0);
    EditNomeDongle->clear();
    EditIndirizzoDongle->clear();
    EditPin->clear();
    EditPinCorrente->clear();
    ComboPotenzaDongle->setCurrentIndex(-1);
}

void TGasVixFormLight::RefreshMcu()
{
    // The module page needs a connected node and a successful remote read. A channel of 16 or more
    // leaves the channel combo empty.
    if (Transport && Transport->IsOpen() && ModuleConnected() && Transport->ReadRemoteInfo()) {
        const TVixNode& node = *Transport->GetCurrentNode();
        SetMcuEnabled(true);
        LabVersionMcu->setText(VersionText(node.VersionH, node.VersionF, node.VersionM, node.VersionP));
        EditNomeMcu->setText(NameOf(node.Name));
        EditIndirizzoMcu->setText(QString::number(node.Address));
        ComboPotenzaMcu->setCurrentIndex(PowerItemOf(node.PowerIndex));
        ComboCanale->setCurrentIndex(node.Channel < ChannelCount ? static_cast<int>(node.Channel) : -1);
        return;
    }
    SetMcuEnabled(false);
    ClearMcu();
}

void TGasVixFormLight::SetMcuEnabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{LabVersionMcu, EditNomeMcu, EditIndirizzoMcu, ComboPotenzaMcu,
                                                      ComboCanale, ProgressBarLink, LabelLink})
        w->setEnabled(on);
}

void TGasVixFormLight::ClearMcu()
{
    LabVersionMcu->setText(NoVersion);
    EditNomeMcu->clear();
    EditIndirizzoMcu->clear();
    ComboPotenzaMcu->setCurrentIndex(-1);
    ComboCanale->setCurrentIndex(-1);
}

void TGasVixFormLight::DongleExit()
{
    TTimerPause pause(*this);
    RefreshDongle();
}

void TGasVixFormLight::McuExit()
{
    TTimerPause pause(*this);
    RefreshMcu();
}

bool TGasVixFormLight::EditNomeDongleKeyPress(int key)
{
    // Keys other than Enter are eaten when PassesName refuses them. On Enter the name is stored
    // only if it was set.
    if (key != TVixKeyFilter::Enter)
        return !TVixKeyFilter::PassesName(key);
    if (!Transport)
        return true;
    TTimerPause pause(*this);
    if (Transport->SetName(EditNomeDongle->text(), VixStick))
        Transport->StoreSettings();
    else
        Message(11, true);
    RefreshDongle();
    return true;
}

bool TGasVixFormLight::EditIndirizzoDongleKeyPress(int key)
{
    if (key != TVixKeyFilter::Enter)
        return !TVixKeyFilter::PassesAddress(key);
    if (!Transport)
        return true;
    TTimerPause pause(*this);
    // A bad address text becomes -1 here. After the stick's address changes, a connected module is
    // reconnected and both devices store their settings.
    if (!Transport->SetLocalAddress(AddressOf(EditIndirizzoDongle->text()))) {
        Message(13, true);
    } else if (ModuleConnected()) {
        if (Transport->ConnectRemote(false)) {
            Transport->StoreSettings();
            Transport->StoreRemoteSettings();
        } else {
            Message(12, true);
        }
    }
    RefreshDongle();
    RefreshMcu();
    return true;
}

void TGasVixFormLight::ComboPotenzaDongleChange()
{
    const int item = ComboPotenzaDongle->currentIndex();
    if (!Transport || item < 0 || item > 2)
        return;
    TTimerPause pause(*this);
    if (Transport->SetPower(PowerIndexOfItem[item], VixStick))
        Transport->StoreSettings();
    else
        Message(14, true);
    RefreshDongle();
}

bool TGasVixFormLight::EditNomeMcuKeyPress(int key)
{
    if (key != TVixKeyFilter::Enter)
        return !TVixKeyFilter::PassesName(key);
    if (!Transport)
        return true;
    TTimerPause pause(*this);
    if (Transport->SetName(EditNomeMcu->text(), VixRemote))
        Transport->StoreRemoteSettings();
    else
        Message(16, true);
    RefreshMcu();
    return true;
}

bool TGasVixFormLight::EditIndirizzoMcuKeyPress(int key)
{
    if (key != TVixKeyFilter::Enter)
        return !TVixKeyFilter::PassesAddress(key);
    if (!Transport)
        return true;
    TTimerPause pause(*this);
    // Unlike the other setters, this is not followed by a store.
    if (!Transport->SetRemoteAddress(AddressOf(EditIndirizzoMcu->text())))
        Message(17, true);
    RefreshDongle();
    RefreshMcu();
    return true;
}

void TGasVixFormLight::ComboPotenzaMcuChange()
{
    const int item = ComboPotenzaMcu->currentIndex();
    if (!Transport || item < 0 || item > 2)
        return;
    TTimerPause pause(*this);
    if (Transport->SetPower(PowerIndexOfItem[item], VixRemote))
        Transport->StoreRemoteSettings();
    else
        Message(18, true);
    RefreshMcu();
}

void TGasVixFormLight::ComboCanaleChange()
{
    const int channel = ComboCanale->currentIndex();
    if (!Transport || channel < 0)
        return;
    TTimerPause pause(*this);
    // SetChannelPair moves stick and module together. Both pages are then read again.
    if (!Transport->SetChannelPair(channel))
        Message(19, true);
    RefreshDongle();
    RefreshMcu();
}

// ---- PIN -----------------------------------------------------------------------------------

bool TGasVixFormLight::EditPinKeyPress(int key)
{
    // Enter is eaten and does nothing. Other keys are filtered like name characters.
    return key == TVixKeyFilter::Enter || !TVixKeyFilter::PassesName(key);
}

// The installer must know the current PIN: it is checked against the stick's before anything
// is sent.
void TGasVixFormLight::ButtonChangePinClick()
{
    if (!Transport)
        return;
    TTimerPause pause(*this);
    QString pin;
    if (!Transport->ReadPin(pin, VixStick)) {
        Message(21, true);
        return;
    }
    pin = pin.trimmed();
    if (EditPinCorrente->text().trimmed() != pin) {
        MessageWithValue(22, PinMismatchCode);
        return;
    }
    // The link state is taken before the change and decides which success message is shown. The
    // current-PIN field is cleared whatever the outcome.
    const bool linked = ModuleConnected();
    const int code = Transport->ChangePin(pin, EditPin->text().trimmed());
    EditPinCorrente->clear();
    if (code != 0) {
        // Codes from ChangePin and PinMismatchCode share this message, with the code appended.
        MessageWithValue(22, code);
    } else if (linked) {
        Message(23, false);
        RefreshMcu();
    } else {
        Message(24, false);
    }
}

void TGasVixFormLight::ButtonRemovePinClick()
{
    if (!Transport)
        return;
    TTimerPause pause(*this);
    QString pin;
    if (!Transport->ReadPin(pin, VixStick)) {
        Message(25, true);
        return;
    }
    pin = pin.trimmed();
    if (EditPinCorrente->text().trimmed() != pin) {
        MessageWithValue(26, PinMismatchCode);
        return;
    }
    const bool linked = ModuleConnected();
    const int code = Transport->RemovePin(pin);
    EditPinCorrente->clear();
    if (code != 0) {
        MessageWithValue(26, code);
        return;
    }
    // After a removal both PIN fields are left empty.
    EditPin->clear();
    if (linked) {
        Message(27, false);
        RefreshMcu();
    } else {
        Message(28, false);
    }
}

void TGasVixFormLight::ButtonReadPinClick()
{
    if (!Transport)
        return;
    TTimerPause pause(*this);
    QString pin;
    if (Transport->ReadPin(pin, VixStick)) {
        EditPin->setText(pin.trimmed());
    } else {
        EditPin->clear();
        Message(20, true);
    }
}

// ---- Network page --------------------------------------------------------------------------

void TGasVixFormLight::FillList()
{
    ListDevice->clear();
    if (!Transport)
        return;
    // The icons are built once, on the first fill.
    static const QIcon padlock = PadlockIcon();
    static const QIcon blank = BlankIcon();
    const auto& nodes = Transport->GetNodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const TVixNode& node = *nodes[i];
        // Nodes with an empty name are not listed.
        if (node.Name[0] == '\0')
            continue;
        auto* item = new QTreeWidgetItem(ListDevice);
        item->setText(0, NameOf(node.Name));
        item->setText(1, QString::number(node.Address));
        item->setText(2, QString::number(node.Channel));
        item->setText(3, node.Connected ? QStringLiteral("CONNECTED(%1)").arg(node.PartnerAddress)
                                        : QStringLiteral("NOT CONNECTED"));
        item->setIcon(0, node.PinProtected ? padlock : blank);
        // The node's index in the transport's list is stored, not the row, so skipped nodes do not
        // shift what SelectNode gets.
        item->setData(0, NodeRole, static_cast<int>(i));
    }
}

void TGasVixFormLight::TabScansioneShow()
{
    FillList();
    ButtonConnectMcu->setEnabled(ListDevice->topLevelItemCount() > 0 && !Restricted);
    ButtonDisconnectMcu->setEnabled(ModuleConnected() && !Restricted);
}

// While a scan pumps events, only its abort button can start anything.
void TGasVixFormLight::BeginScan()
{
    Busy = true;
    ScanDisabled.clear();
    for (QWidget* w : std::initializer_list<QWidget*>{TabDevices, TabTest, GroupDevice, ButtonScan, EditStartCh,
                                                      EditEndCh}) {
        // Each widget's own WA_Disabled state is recorded, so EndScan restores exactly what was
        // enabled before.
        ScanDisabled.emplace_back(w, !w->testAttribute(Qt::WA_Disabled));
        w->setEnabled(false);
    }
}

void TGasVixFormLight::EndScan()
{
    for (const auto& [widget, enabled] : ScanDisabled)
        widget->setEnabled(enabled);
    ScanDisabled.clear();
    Busy = false;
}

void TGasVixFormLight::ButtonScanClick()
{
    if (!Transport || Restricted || Busy)
        return;
    TTimerPause pause(*this);
    AbortRequested = false;
    BeginScan();
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonAbort, LabelCanali, LabelScan, BarraScansione, BarraCanali})
        w->show();
    BarraScansione->setValue(0);
    BarraCanali->setValue(0);
    // Repainted so the progress widgets appear before the blocking scan starts.
    repaint();

    const int savedTimeout = Transport->GetTimeout();
    Transport->SetTimeout(ScanReadTimeoutMs);
    Transport->SetScanRepeats(ScanRepeats);
    BarraScansione->setRange(0, ScanRepeats);
    ScanFirst = NumberOr(EditStartCh, 0);
    // The end is capped at 15 and the start is not clamped. With start 20 and end 15, the channel
    // bar gets a single step.
    const int last = std::min(NumberOr(EditEndCh, LastChannel), LastChannel);
    const bool onlyCurrent = ScanFirst < 0 || ScanFirst > last;
    BarraCanali->setRange(0, onlyCurrent ? 1 : last - ScanFirst + 1);

    // The callbacks pump events so the abort button works. Returning AbortRequested stops the
    // scan.
    Transport->OnScanProgress = [this](int, int index) { return ScanRequestDone(index); };
    Transport->OnChannelProgress = [this](int, int channelIndex, int found) {
        return ScanChannelDone(channelIndex, found);
    };
    ListDevice->clear();
    LabelCanali->setText(Text(29) + EditStartCh->text());

    QString name;
    int address = -1;
    // The linked node's name and address are kept so that the same node can be selected and
    // reconnected after the scan.
    if (ModuleLinked()) {
        name = NameOf(Transport->GetCurrentNode()->Name);
        address = static_cast<int>(Transport->GetCurrentNode()->Address);
    }
    Transport->Scan(ScanFirst, last);
    if (!name.isEmpty() && address >= 1 && address <= 65535) {
        Transport->SelectNodeByName(name, static_cast<unsigned>(address));
        Transport->ConnectRemote(false);
    }

    for (QWidget* w : std::initializer_list<QWidget*>{ButtonAbort, LabelCanali, LabelScan, BarraScansione, BarraCanali})
        w->hide();
    repaint();
    FillList();
    const int rows = ListDevice->topLevelItemCount();
    if (rows > 0)
        Message(Text(30) + QString::number(rows) + Text(31), false);
    else
        Message(32, false);

    // The callbacks capture this, so they are cleared before the form can outlive the scan.
    Transport->OnScanProgress = nullptr;
    Transport->OnChannelProgress = nullptr;
    Transport->SetTimeout(savedTimeout);
    LabelCanali->setText(Text(29));
    EndScan();
    TabScansioneShow();
}

bool TGasVixFormLight::ScanRequestDone(int index)
{
    BarraScansione->setValue(index + 1);
    QCoreApplication::processEvents();
    return AbortRequested;
}

bool TGasVixFormLight::ScanChannelDone(int channelIndex, int found)
{
    BarraScansione->setValue(0);
    BarraCanali->setValue(channelIndex + 1);
    if (found > 0)
        FillList();
    // For example, with start 3 and channel index 0 the label shows 4.
    LabelCanali->setText(Text(29) + QString::number(ScanFirst + channelIndex + 1));
    return AbortRequested;
}

void TGasVixFormLight::ButtonAbortClick()
{
    AbortRequested = true;
}

void TGasVixFormLight::ListDeviceDblClick()
{
    ButtonConnectMcuClick();
}

// Not offered while the protocol object has a session: the double click honours that too.
void TGasVixFormLight::ButtonConnectMcuClick()
{
    QTreeWidgetItem* item = ListDevice->currentItem();
    if (!Transport || Restricted || Busy || !item)
        return;
    TTimerPause pause(*this);
    const int index = item->data(0, NodeRole).toInt();
    // The current module is disconnected and the stick's settings stored before another node is
    // selected. The new node is then connected with setTarget true and both sides store.
    Transport->DisconnectRemote();
    Transport->StoreSettings();
    RefreshMcu();
    Transport->SelectNode(index);
    const TVixNode* node = Transport->GetCurrentNode();
    if (!node) {
        Message(33, true);
    } else if (Transport->ConnectRemote(true)) {
        Transport->StoreSettings();
        Transport->StoreRemoteSettings();
        RefreshMcu();
        TabScansioneShow();
    } else {
        TabScansioneShow();
        // The failure message depends on whether the node is PIN-protected.
        Message(node->PinProtected ? 34 : 35, true);
    }
}

void TGasVixFormLight::ButtonDisconnectMcuClick()
{
    if (!Transport || Restricted || Busy)
        return;
    TTimerPause pause(*this);
    if (Transport->IsOpen()) {
        if (!Transport->DisconnectRemote())
            Message(36, true);
        Transport->StoreSettings();
    }
    RefreshMcu();
    TabScansioneShow();
}

// ---- Spectrum page -------------------------------------------------------------------------

void TGasVixFormLight::ButtonScanEnergyClick()
{
    if (!Transport || Busy)
        return;
    TTimerPause pause(*this);
    AbortRequested = false;
    Busy = true;
    ButtonScanEnergy->setEnabled(false);
    ButtonStopEnergy->show();
    LabelScanTime->show();
    ChartScan->Clear();
    const uint32_t start = GetTickCount();
    uint8_t values[ChannelCount] = {};
    // The time shown is 0 when the scan fails.
    const bool scanned = Transport->EnergyScan(values, ChannelCount);
    uint32_t elapsed = 0;
    if (scanned) {
        elapsed = GetTickCount() - start;
        ChartScan->ShowValues(values, ChannelCount);
    }
    LabelScanTime->setText(QStringLiteral("Time: %1").arg(elapsed));
    Busy = false;
    ButtonScanEnergy->setEnabled(true);
    ButtonStopEnergy->hide();
    LabelScanTime->hide();
}

// ---- Firmware ------------------------------------------------------------------------------

void TGasVixFormLight::ChooseFile(QLineEdit* edit)
{
    // The file dialog opens in a Firmware folder next to the executable.
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Firmware"));
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Seleziona file di programmazione criptato"),
                                                      folder, QStringLiteral("*.*"), nullptr,
                                                      QFileDialog::ReadOnly);
    if (!file.isEmpty())
        edit->setText(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
}

void TGasVixFormLight::ButtonSfogliaDongleClick()
{
    ChooseFile(EditFileNameDongle);
}

void TGasVixFormLight::ButtonSfogliaMcuClick()
{
    ChooseFile(EditFileNameMcu);
}

void TGasVixFormLight::ButtonProgramDongleClick()
{
    ProgramDevice(TGasVixProg::TargetStick);
}

void TGasVixFormLight::ButtonProgramMcuClick()
{
    ProgramDevice(TGasVixProg::TargetModule);
}

void TGasVixFormLight::ProgramDevice(int target)
{
    if (!Transport || Busy)
        return;
    const bool stick = target == TGasVixProg::TargetStick;
    TTimerPause pause(*this);
    repaint();
    const QString fileName = (stick ? EditFileNameDongle : EditFileNameMcu)->text();
    if (!QFileInfo(fileName).isFile()) {
        Message(37, true);
        return;
    }
    if (stick) {
        if (Transport->IsOpen()) {
            // The stick enters its bootloader first. The transport is then closed so that the COM
            // search below can reach it.
            if (!Transport->EnterBootLoader()) {
                Message(45, true);
                return;
            }
            Transport->Close();
            SetDongleEnabled(false);
            ClearDongle();
            SetMcuEnabled(false);
            ClearMcu();
        }
    } else if (Transport->IsOpen() && ModuleConnected()) {
        // For the module: write the checkup register, store, start its boot, then pause.
        if (!Transport->WriteCheckupRegister()) {
            Message(47, true);
            return;
        }
        if (!Transport->StoreRemoteSettings()) {
            Message(48, true);
            return;
        }
        Transport->StartRemoteBoot();
        Sleep(RemoteBootPauseMs);
        SetMcuEnabled(false);
        ClearMcu();
    }
    repaint();

    auto prog = std::make_unique<TGasVixProg>(0, DefaultBaudIndex, &ProgErrorFlags, true, 0, 0);
    bool found = false;
    // Ports 0 to 254 are tried in turn. The first one where Open and EnterBootLoader both succeed
    // is kept.
    for (int port = 0; port <= LastComIndex && !found; ++port) {
        ProgErrorFlags = 0;
        prog->SetPort(port);
        found = prog->Open() && prog->EnterBootLoader(target);
        if (!found)
            prog->Close();
    }
    if (!found) {
        Message(stick ? 46 : 49, true);
        return;
    }
    // The image as one block: its length, then the file's bytes. A file that cannot be read is
    // reported, not passed over.
    QFile file(fileName);
    // The size check keeps the file length plus the 4-byte header within int32.
    if (!file.open(QIODevice::ReadOnly) || file.size() > INT32_MAX - 4) {
        Message(37, true);
        return;
    }
    QByteArray block(4, '\0');
    block += file.readAll();
    const int32_t length = static_cast<int32_t>(block.size() - 4);
    // For example, a 1000-byte file gives a 1004-byte block starting E8 03 00 00.
    std::memcpy(block.data(), &length, sizeof length); // little-endian on every supported target

    QProgressBar* bar = stick ? ProgressBarDongle : ProgressBarMcu;
    bar->setValue(0);
    bar->show();
    repaint();
    const int result = prog->Program(reinterpret_cast<const FirmwareBlock*>(block.constData()));
    // The bootloader object is released before the transport is reopened.
    prog.reset();
    bar->hide();
    repaint();
    ReportProgramResult(result);

    Sleep(ReopenPauseMs);
    // The transport is reopened and reread even when programming failed.
    Transport->Open();
    RefreshDongle();
    RefreshMcu();
}

void TGasVixFormLight::ReportProgramResult(int result)
{
    switch (result) {
    case TGasVixProg::prDone:
        Message(38, false);
        return;
    case TGasVixProg::prEmptyBlock:
        Message(39, true);
        return;
    case TGasVixProg::prNotStickImage:
        Message(40, true);
        return;
    case TGasVixProg::prNoBootLoader:
    case TGasVixProg::prInitRefused:
        Message(41, true);
        return;
    case TGasVixProg::prStartRefused:
        Message(42, true);
        return;
    default:
        break;
    }
    // Results above prRecordFailed carry a record number. For example, prRecordFailed + 3 shows 3.
    if (result > TGasVixProg::prRecordFailed)
        MessageWithValue(43, result - TGasVixProg::prRecordFailed);
    else
        Message(44, true);
}
