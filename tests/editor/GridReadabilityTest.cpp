// The map grids stay readable: the operating-point ball hides no digit of the values under it,
// and a header wider than its cell is written in a smaller font that fits the cell. The grids are
// drawn for real and compared with themselves, never with a stored picture.
#include "FormConfigFixture.h"

#include "DrawGrid.h"
#include "LiveEngine.h"
#include "MapGridRules.h"
#include "TabKCoefficienti.h"
#include "TabLambda.h"

#include <QFontMetrics>
#include <QImage>

namespace {

constexpr uint8_t LiveBlock = 1;
constexpr int KMapPage = 3;
constexpr int LambdaPage = 1;
// Side in pixels of the square around the cursor that the ball is checked in.
constexpr int BallSide = 16;
// A moment of the simulated drive cycle when the ball stands on the first digit of a K-map value.
constexpr uint32_t AcceleratingMs = 9000;

class GridReadability : public TFormConfigFixture
{
protected:
    void SetUp() override
    {
        // Each test starts connected, with the window open.
        TFormConfigFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
        Open();
    }

    TDrawGrid* GridOf(int page) const
    {
        // Any page other than the K map gives the lambda page's grid.
        return page == KMapPage ? FormConfig->TabKCoefficienti->DrawGridK : FormConfig->TabLambda->DrawGridEmissioni;
    }

    // The grid is rendered as the screen would show it; converting to RGB32 lets pixels be
    // compared as plain values.
    static QImage Drawn(TDrawGrid* grid) { return grid->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

struct TInk
{
    // Leftmost and rightmost columns that hold ink; -1 means none.
    int Left = -1;
    int Right = -1;
    bool Any() const { return Left >= 0; }
};

// The columns of a cell that hold anything but its fill.
TInk InkColumns(const QImage& image, const QRect& cell, QRgb fill)
{
    TInk ink;
    for (int x = cell.left(); x <= cell.right(); ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            if (image.pixel(x, y) != fill) {
                if (ink.Left < 0)
                    ink.Left = x;
                ink.Right = x;
                break;
            }
    return ink;
}

} // namespace

TEST_F(GridReadability, TheBallHidesNoDigitOfTheValuesUnderIt)
{
    for (int page : {KMapPage, LambdaPage}) {
        FormConfig->SelectPage(page);
        TDrawGrid* grid = GridOf(page);
        // At this moment of the drive cycle the ball stands on the first digit of a K-map value.
        Sim.SetBlock(LiveBlock, TLiveEngine::FrameAt(AcceleratingMs));
        FormConfig->TimerDatiTimer();
        const QRect ball(FormConfig->CursorX - BallSide / 2, FormConfig->CursorY - BallSide / 2, BallSide, BallSide);
        const QImage withBall = Drawn(grid);
        // A cursor at the origin draws no ball, so this image shows the grid as it looks without
        // one.
        FormConfig->CursorX = 0; // in the header corner: no ball
        FormConfig->CursorY = 0;
        const QImage without = Drawn(grid);

        int digitPixels = 0;
        int kept = 0;
        int ballPixels = 0;
        // The ball's square is clipped to the image before its pixels are read.
        const QRect inside = ball & withBall.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                if (withBall.pixel(x, y) != without.pixel(x, y))
                    ++ballPixels;
                // Pixels in the grid's font colour, taken from the image without the ball, are the
                // digit strokes under the square.
                if (without.pixel(x, y) != TMapGridRules::GridFont.rgb())
                    continue;
                ++digitPixels;
                kept += withBall.pixel(x, y) == TMapGridRules::GridFont.rgb();
            }
        ASSERT_GT(digitPixels, 0) << page << ": the ball stands on a value";
        EXPECT_EQ(kept, digitPixels) << page << ": every stroke of the digits under the ball is still drawn";
        // More than a quarter of the square (64 pixels) must change, so the ball is still drawn
        // over the digits.
        EXPECT_GT(ballPixels, BallSide * BallSide / 4) << page << ": the ball is still seen";
    }
}

TEST_F(GridReadability, HeadersFitTheirCellsAtEveryWindowWidth)
{
    const QString corner = QStringLiteral("MAP/rpm");
    for (int language : {0, 1}) {
        StreamDati->Translator->SetLanguage(language);
        FormConfig->TranslateForm();
        for (int width : {960, 800}) {
            FormConfig->resize(width, FormConfig->height());
            for (int page : {KMapPage, LambdaPage}) {
                FormConfig->SelectPage(page);
                QApplication::processEvents();
                TDrawGrid* grid = GridOf(page);
                // At 800 pixels the lambda grid's corner text is wider than its cell in the grid's
                // own font, so the smaller font is actually needed here.
                if (width == 800 && page == LambdaPage) {
                    ASSERT_GT(QFontMetrics(grid->font()).horizontalAdvance(corner), grid->CellRect(0, 0).width())
                        << "the grid's own font would not fit the corner";
                }
                const QImage image = Drawn(grid);
                const QRgb fill = TMapGridRules::FixedColour.rgb();
                for (int col = 0; col < grid->ColCount(); ++col)
                    for (int row = 0; row < grid->RowCount(); ++row) {
                        // Only header cells are checked: the first column and the first row.
                        if (col > 0 && row > 0)
                            continue;
                        const QRect cell = grid->CellRect(col, row);
                        const TInk ink = InkColumns(image, cell, fill);
                        ASSERT_TRUE(ink.Any()) << page << " " << col << "," << row;
                        // The ink must lie strictly inside the cell, so a column of fill is left
                        // at each edge; ink touching an edge counts as cut.
                        EXPECT_GT(ink.Left, cell.left()) << language << " " << width << " page " << page << " cell "
                                                         << col << "," << row << ": cut on the left";
                        EXPECT_LT(ink.Right, cell.right()) << language << " " << width << " page " << page << " cell "
                                                           << col << "," << row << ": cut on the right";
                    }
            }
        }
    }
}
