/*
 * Drives the main window through start-up using the shared main-window fixture. Start builds the
 * program state, creates the data folder and loads the built-in configuration; the first show then
 * removes the splash and builds the language menus. Tests call WriteSettings before Start so that
 * start-up reads those values, as the zoom and language cases do. A fake clock records sleeps and
 * a scripted message box records boxes, so timing and dialogs are checked without waiting or
 * clicking. CentredPlacement is tested on its own, from work areas and window sizes alone.
 */
#include "MainWindowFixture.h"

#include "ButtonImage.h"
#include "CaptionPanel.h"
#include "WindowZoom.h"

#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

// Adds nothing to the fixture; it only names the suite.
class MainWindowStart : public TMainWindowFixture
{
};

TEST_F(MainWindowStart, LoadsTheBuiltInConfigurationOffLineAndMakesTheDataFolder)
{
    Start();

    EXPECT_TRUE(QFileInfo(DataFolder()).isDir());
    EXPECT_EQ(FormMain->DataFolder, DataFolder());
    EXPECT_EQ(FormMain->windowTitle(), QStringLiteral("VornC Demo"));
    // With no live device, the built-in configuration gives ECU type 55 and firmware major 0, and
    // neither the I/O timer nor the data timer is running.
    EXPECT_EQ(StreamDati->EcuType, 55);
    EXPECT_EQ(StreamDati->FirmwareMajor, 0);
    EXPECT_EQ(StreamDati->LiveRequest, 1);
    EXPECT_FALSE(StreamDati->TimerIO->isActive());
    EXPECT_FALSE(FormMain->TimerDati->isActive());
    EXPECT_FALSE(StreamDati->IsModified());
    EXPECT_STRNE(StreamDati->GetConfigName(), "Standard"); // the built-in configuration replaced the defaults
    EXPECT_STRNE(StreamDati->GetConfigName(), "");
    EXPECT_EQ(StreamDati->MainWindow, FormMain);
    EXPECT_FALSE(FormMain->ImageVix->isVisibleTo(FormMain)); // no wireless port here
    // 1024 by 745 is the size at zoom 100, and every zoom case scales from it.
    EXPECT_EQ(FormMain->size(), QSize(1024, 745));
    // An empty list means start-up showed no message box.
    EXPECT_TRUE(Boxes.Shown().empty());
}

TEST_F(MainWindowStart, FirstShowFadesTheSplashBuildsTheLanguageMenusAndAppliesTheStoredLanguage)
{
    // Language 1 is English here, as the checked second menu item and the label text Load show.
    WriteSettings("Language=dword:1\n");
    Start();
    ASSERT_NE(FormMain->Splash, nullptr);

    FormMain->show();

    EXPECT_EQ(FormMain->Splash, nullptr);
    // During the first show the fake clock saw 127 sleeps of 10 and then one sleep of 2000, in
    // that order.
    std::vector<uint32_t> expected(127, 10);
    expected.push_back(2000);
    EXPECT_EQ(Clock.Sleeps(), expected);
    // The popup menu and the language menu are built alike, Italiano then English, with only the
    // stored language checked.
    for (QMenu* menu : {FormMain->FormPopupMenu, FormMain->MenuSelLingua}) {
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0]->text(), QStringLiteral("Italiano"));
        EXPECT_EQ(items[1]->text(), QStringLiteral("English"));
        EXPECT_TRUE(items[1]->isChecked());
        EXPECT_FALSE(items[0]->isChecked());
    }
    EXPECT_EQ(FormMain->FormPopupMenu->actions()[1]->objectName(), QStringLiteral("MenuPopup1"));
    EXPECT_EQ(FormMain->MenuSelLingua->actions()[0]->objectName(), QStringLiteral("MenuLingua0"));
    EXPECT_EQ(StreamDati->Translator->Language, 1);
    EXPECT_EQ(FormMain->LabelCarica->text(), QStringLiteral("Load"));
    EXPECT_EQ(FormMain->PanelEcu->Caption(), Text(29));
    EXPECT_EQ(FormMain->PanelEcu->FontColor(), QColor(225, 31, 38));
    EXPECT_TRUE(FormMain->PanelFirmware->Caption().isEmpty()) << "no ECU, no firmware";
    // The configuration panel caption joins text 25, a colon and a space, and the configuration
    // name.
    EXPECT_EQ(FormMain->PanelConfig->Caption(), Text(25) + QStringLiteral(": ") + StreamDati->GetConfigName());
    EXPECT_EQ(FormConfig->PanelEcu->Caption(), Text(29));
    EXPECT_EQ(FormMain->windowTitle(), QStringLiteral("VornC Demo"));
    EXPECT_TRUE(Boxes.Shown().empty());
}

// Holds one stored zoom, written as the text after dword: in the settings, and the zoom that
// start-up must end up with.
struct TZoomCase
{
    const char* Name;
    QByteArray Stored;
    int Zoom; // in force and stored afterwards
};

class MainWindowZoom : public TMainWindowFixture, public testing::WithParamInterface<TZoomCase>
{
};

TEST_P(MainWindowZoom, ScalesTheWindowAndItsControlsWithinASaneRange)
{
    WriteSettings("Zoom=dword:" + GetParam().Stored + "\n");
    Start();
    const int zoom = GetParam().Zoom;

    EXPECT_EQ(StreamDati->GasRegistryData->GetIntegerValue(QStringLiteral("Zoom")), zoom);
    // Integer arithmetic truncates, so for 110 the window is 1024*110/100 = 1126 by 745*110/100 =
    // 819, and the 128-pixel tare button becomes 140.
    EXPECT_EQ(FormMain->size(), QSize(1024 * zoom / 100, 745 * zoom / 100));
    EXPECT_EQ(FormMain->ButtonTara->size(), QSize(128 * zoom / 100, 128 * zoom / 100));

    // Zooming in adds one step, capped at MaxZoom. From 100 the window grows to 101*1024/100 =
    // 1034 by 752, and the new zoom is stored.
    FormMain->MenuZoomInClick();
    const int larger = std::min(zoom + 1, MaxZoom);
    EXPECT_EQ(FormMain->size(), QSize(larger * 1024 / 100, larger * 745 / 100));
    EXPECT_EQ(StreamDati->GasRegistryData->GetIntegerValue(QStringLiteral("Zoom")), larger);
}

// Start-up clamps stored values that are out of range and writes the clamped value back: 0 and -20
// become 50, and 5000 becomes 200.
INSTANTIATE_TEST_SUITE_P(Stored, MainWindowZoom,
                         testing::Values(TZoomCase{"Default", "100", 100}, TZoomCase{"Larger", "110", 110},
                                         TZoomCase{"ZeroWouldCollapse", "0", 50},
                                         TZoomCase{"Negative", "-20", 50}, TZoomCase{"Huge", "5000", 200}),
                         [](const testing::TestParamInfo<TZoomCase>& info) { return info.param.Name; });

TEST_F(MainWindowStart, ZoomDefaultRestoresTheDesignedSizeAndTellsToRestart)
{
    WriteSettings("Zoom=dword:120\n");
    Start();

    // Resetting to the default zoom resizes the window at once to 1024 by 745, stores 100 and
    // shows one OK box captioned with the window title.
    FormMain->MenuZoomDefaultClick();

    EXPECT_EQ(FormMain->size(), QSize(1024, 745));
    EXPECT_EQ(StreamDati->GasRegistryData->GetIntegerValue(QStringLiteral("Zoom")), 100);
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Flags, unsigned(MB_OK));
    EXPECT_EQ(Boxes.Shown()[0].Caption, FormMain->windowTitle());
}

// Holds a work area, a window size and the top-left corner the window should take in that area.
struct TPlacementCase
{
    QRect WorkArea;
    QSize Window;
    std::optional<QPoint> TopLeft; // nothing: maximised
};

class WindowPlacement : public testing::TestWithParam<TPlacementCase>
{
};

TEST_P(WindowPlacement, CentresOnlyInARoomyWorkArea)
{
    EXPECT_EQ(CentredPlacement(GetParam().WorkArea, GetParam().Window), GetParam().TopLeft);
}

// In 1280 by 984, a 1024 by 745 window goes to ((1280-1024)/2, (984-745)/2) = (128, 119), with
// 119.5 truncated. A work area starting at y 30 moves it to 149. When the work area equals the
// window in either dimension, no position is returned, which means maximised.
INSTANTIATE_TEST_SUITE_P(
    WorkAreas, WindowPlacement,
    testing::Values(TPlacementCase{QRect(0, 0, 1280, 984), QSize(1024, 745), QPoint(128, 119)},
                    TPlacementCase{QRect(0, 0, 1024, 745), QSize(1024, 745), std::nullopt},
                    TPlacementCase{QRect(0, 0, 1920, 745), QSize(1024, 745), std::nullopt},
                    TPlacementCase{QRect(0, 0, 1280, 984), QSize(1280, 900), std::nullopt},
                    TPlacementCase{QRect(0, 30, 1280, 984), QSize(1024, 745), QPoint(128, 149)}));
