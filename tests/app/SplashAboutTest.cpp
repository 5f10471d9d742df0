// The splash window and the About box built from their form data, their transparent colours, and
// the pictures of the program's windows.
#include "AboutBox.h"
#include "FormSplash.h"
#include "PanelImage.h"
#include "ProgramImages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>

namespace {

// A picture of one colour with a 10 x 10 square of another in its top left corner.
QPixmap TwoColourPicture(const QSize& size, const QColor& colour, const QColor& corner)
{
    // With the corner colour equal to the fill colour, as the splash cases below pass it, the
    // result is a picture of one plain colour.
    QPixmap picture(size);
    picture.fill(colour);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 10, 10, corner);
    return picture;
}

TEST(Splash, StartsInvisibleBorderlessAndOnTop)
{
    TFormSplash splash(nullptr);
    // An opacity of 0 means the splash is fully transparent from construction, before anything
    // shows it.
    EXPECT_EQ(splash.windowOpacity(), 0.0);
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    // This is the form's own size while its picture label is still empty.
    EXPECT_EQ(splash.size(), QSize(912, 542));
    EXPECT_EQ(splash.SplashImage->alignment(), Qt::AlignCenter);
}

TEST(Splash, TakesThePictureSizeAroundWhereItWasPlaced)
{
    TFormSplash splash(nullptr);
    splash.SplashImage->setPixmap(TwoColourPicture(QSize(300, 200), Qt::darkBlue, Qt::darkBlue));
    splash.move(100, 50);
    // The centre is taken before show so the check below proves the window shrinks around it.
    // Going from 912 x 542 to 300 x 200, each side moves in by 306 and 171 pixels. The one-pixel
    // allowance covers rounding when a size difference is halved.
    const QPoint centre = splash.geometry().center();
    splash.show();
    EXPECT_EQ(splash.size(), QSize(300, 200));
    EXPECT_LE((splash.geometry().center() - centre).manhattanLength(), 1);
    // The picture label must fill the whole window, with no margin left around the picture.
    EXPECT_EQ(splash.SplashImage->geometry(), splash.rect());
}

TEST(Splash, AdjustSizeTakesThePictureSize)
{
    TFormSplash splash(nullptr);
    splash.SplashImage->setPixmap(TwoColourPicture(QSize(300, 200), Qt::darkBlue, Qt::darkBlue));
    // adjustSize, without any show, must already reach the picture's size.
    splash.adjustSize();
    EXPECT_EQ(splash.size(), QSize(300, 200));
}

TEST(AboutBox, BuiltFromItsFormData)
{
    TAboutBox box(nullptr);
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(box.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(box.ProductName->text(), "ProductName");
    EXPECT_EQ(box.Version->text(), "x.x");
    EXPECT_FALSE(box.Copyright->text().isEmpty());
    EXPECT_EQ(box.OKButton->text(), "&OK");
    EXPECT_TRUE(box.OKButton->isDefault());
    // The static_casts give the initializer list one element type, because the four members are of
    // different widget classes.
    for (QWidget* child : {static_cast<QWidget*>(box.AboutImage), static_cast<QWidget*>(box.ProductName),
                           static_cast<QWidget*>(box.Version), static_cast<QWidget*>(box.OKButton)})
        EXPECT_EQ(child->parentWidget(), box.PanelAbout);
    // The loop relies on the pieces being consecutive values from TopLeft to BottomRight, so every
    // frame piece is checked.
    for (int piece = TPanelImage::TopLeft; piece <= TPanelImage::BottomRight; ++piece)
        EXPECT_FALSE(box.PanelAbout->Picture(static_cast<TPanelImage::TPiece>(piece)).isNull());
}

struct TCloseCase
{
    std::string Name;
    int Key; // 0: a click on OK
};

class AboutBoxCloses : public testing::TestWithParam<TCloseCase>
{
};

TEST_P(AboutBoxCloses, WithTheResultCancel)
{
    TAboutBox box(nullptr);
    // open shows the box and returns at once, unlike exec, so the test keeps running and can send
    // its key or click directly.
    box.open();
    int finished = 0;
    // Connecting after open means only the closing is counted, and the assertion below demands
    // exactly one finished signal.
    QObject::connect(&box, &QDialog::finished, [&finished] { ++finished; });
    // A Key of 0 picks the click on OK; any other value is sent as a key press straight to the
    // box, with no event loop needed.
    if (GetParam().Key) {
        QKeyEvent press(QEvent::KeyPress, GetParam().Key, Qt::NoModifier);
        QApplication::sendEvent(&box, &press);
    } else {
        box.OKButton->click();
    }
    ASSERT_EQ(finished, 1);
    // All three ways out, OK and Enter included, must end with Rejected.
    EXPECT_EQ(box.result(), QDialog::Rejected);
    EXPECT_FALSE(box.isVisible());
}

// The last argument names each case after its Name, so the runs read OKButton, Enter and Escape.
INSTANTIATE_TEST_SUITE_P(Cases, AboutBoxCloses,
                         testing::Values(TCloseCase{"OKButton", 0}, TCloseCase{"Enter", Qt::Key_Return},
                                         TCloseCase{"Escape", Qt::Key_Escape}),
                         [](const testing::TestParamInfo<TCloseCase>& info) { return info.param.Name; });

// A window whose picture loses the window's transparent colour when the window is shown.
struct TKeyedCase
{
    std::string Name;
    // Make builds the window and hands its picture label back through the reference, so the test
    // can set the picture before the window is shown.
    std::function<std::unique_ptr<QWidget>(QLabel*& image)> Make;
    QColor Transparent;
};

class TransparentColour : public testing::TestWithParam<TKeyedCase>
{
};

TEST_P(TransparentColour, IsTakenOutOfThePictureWhenShown)
{
    QLabel* image = nullptr;
    const std::unique_ptr<QWidget> window = GetParam().Make(image);
    // Only the 10 x 10 corner carries the window's transparent colour.
    image->setPixmap(TwoColourPicture(QSize(40, 40), Qt::darkBlue, GetParam().Transparent));
    window->show();
    const QImage shown = image->pixmap().toImage();
    // Pixel (5, 5) lies inside the keyed corner and must become fully transparent. Pixel (20, 20)
    // lies outside it and must keep dark blue.
    EXPECT_EQ(shown.pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(20, 20), QColor(Qt::darkBlue));
}

INSTANTIATE_TEST_SUITE_P(Windows, TransparentColour,
                         testing::Values(
                             TKeyedCase{"Splash",
                                        [](QLabel*& image) {
                                            auto splash = std::make_unique<TFormSplash>(nullptr);
                                            image = splash->SplashImage;
                                            // The pointer is converted so that both Make lambdas
                                            // return the same type.
                                            return std::unique_ptr<QWidget>(std::move(splash));
                                        },
                                        QColor(228, 229, 229)},
                             TKeyedCase{"AboutBox",
                                        [](QLabel*& image) {
                                            auto box = std::make_unique<TAboutBox>(nullptr);
                                            image = box->AboutImage;
                                            return std::unique_ptr<QWidget>(std::move(box));
                                        },
                                        QColor(255, 174, 201)}),
                         [](const testing::TestParamInfo<TKeyedCase>& info) { return info.param.Name; });

// ---------------------------------------------------------------------------------------------

struct TPictureCase
{
    const char* Name;
    // A size of 0 x 0 is what a null picture reports. The last three cases expect it for an
    // unknown name, an empty name and a name holding a path.
    QSize Size;
};

class ProgramPicture : public testing::TestWithParam<TPictureCase>
{
};

TEST_P(ProgramPicture, HasItsSize)
{
    EXPECT_EQ(ProgramImage(QLatin1String(GetParam().Name)).size(), GetParam().Size);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ProgramPicture,
    testing::Values(TPictureCase{"MainBackground", {1024, 600}}, TPictureCase{"ButtonTara.Selected", {128, 128}},
                    TPictureCase{"ButtonTermina.NotSelected", {128, 128}},
                    TPictureCase{"ButtonRiprogramma.Focused", {128, 128}}, TPictureCase{"ImageVix", {74, 74}},
                    TPictureCase{"ImageREG", {120, 60}}, TPictureCase{"ImageServiceOff", {48, 48}},
                    TPictureCase{"ImageServiceOnPswdAlrt", {48, 48}}, TPictureCase{"Frame.BottomRight", {14, 14}},
                    TPictureCase{"Unknown", {0, 0}}, TPictureCase{"", {0, 0}},
                    TPictureCase{"../ImageVix", {0, 0}}),
    [](const testing::TestParamInfo<TPictureCase>& info) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes '_'. The index prefix keeps names unique and non-empty: the empty name gives
        // "10_" and "../ImageVix" gives "11____ImageVix".
        std::string name;
        for (const char* c = info.param.Name; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return std::to_string(info.index) + "_" + name;
    });

// Returns the mean grey level weighted by alpha, so transparent pixels count as black. For
// example, one opaque white pixel beside one transparent pixel gives (255 + 0) / 2 = 127.5.
double Brightness(const QPixmap& picture)
{
    const QImage image = picture.toImage();
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y)) * image.pixelColor(x, y).alphaF();
    return sum / (image.width() * image.height());
}

// Every button exists in its three states: focused brighter than at rest, selected darker.
TEST(ProgramPictures, ButtonStatesAreToldApart)
{
    for (const char* button : {"ButtonTara", "ButtonConfig", "ButtonDiagnosi", "ButtonVisualizza", "ButtonCarica",
                               "ButtonSalva", "ButtonRiprogramma", "ButtonTermina"}) {
        const QString base = QLatin1String(button);
        // The resting picture is the reference point: Focused must be brighter than it and
        // Selected darker.
        const double rest = Brightness(ProgramImage(base + ".NotSelected"));
        EXPECT_GT(Brightness(ProgramImage(base + ".Focused")), rest) << button;
        EXPECT_LT(Brightness(ProgramImage(base + ".Selected")), rest) << button;
    }
}

} // namespace
