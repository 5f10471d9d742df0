#include "FormConfig.h"

#include "CaptionPanel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

TFormConfig* FormConfig = nullptr;

namespace {

const QColor StatusGrey(217, 217, 217);

TCaptionPanel* StatusPanel(QWidget* owner, const QString& caption)
{
    auto* panel = new TCaptionPanel(owner, caption);
    panel->SetColor(StatusGrey);
    panel->setFixedHeight(32);
    return panel;
}

} // namespace

TFormConfig::TFormConfig(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FormConfig"));
    resize(1024, 745);
    LabelGplCng = new QLabel(this);
    LabelGplCng->setObjectName(QStringLiteral("LabelGplCng"));
    PanelEcu = StatusPanel(this, QStringLiteral("  Centralina NON connessa"));
    PanelConfig = StatusPanel(this, QStringLiteral("  Config:"));
    PanelFirmware = StatusPanel(this, QStringLiteral("  Firmware:"));
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    auto* statusBar = new QHBoxLayout;
    statusBar->setSpacing(0);
    statusBar->addWidget(PanelEcu, 1);
    statusBar->addWidget(PanelConfig, 2);
    statusBar->addWidget(PanelFirmware, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelGplCng);
    layout->addWidget(PageControl, 1);
    layout->addLayout(statusBar);
}

TFormConfig::~TFormConfig()
{
    if (FormConfig == this)
        FormConfig = nullptr;
}

void TFormConfig::TranslateForm()
{
}

void TFormConfig::ShowActivePage()
{
    if (QWidget* page = PageControl->currentWidget()) {
        QShowEvent show;
        QCoreApplication::sendEvent(page, &show);
    }
}
