// TFormConfig: the configuration window. For now its frame only: the status controls that the main
// window keeps up to date and the translation entry point; its pages arrive with their own work.
#pragma once

#include <QDialog>

class QLabel;
class QTabWidget;
class TCaptionPanel;

class TFormConfig : public QDialog
{
    Q_OBJECT

public:
    explicit TFormConfig(QWidget* owner = nullptr);
    ~TFormConfig() override;

    TCaptionPanel* PanelEcu = nullptr;
    TCaptionPanel* PanelConfig = nullptr;
    TCaptionPanel* PanelFirmware = nullptr;
    QLabel* LabelGplCng = nullptr;
    QTabWidget* PageControl = nullptr;

    // Runs the show handler of the active page, so that it shows the values now in memory.
    void ShowActivePage();

public slots:
    // Applies the current language to the window's own texts (none yet).
    void TranslateForm();
};

// The configuration window, created at start-up after the main window.
extern TFormConfig* FormConfig;
