// The transfer's progress counter and the percentage sent to every open form.
#include "DataModuleFixture.h"

#include "WindowMessage.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace {

// A form that records the progress it is sent.
class TRecordingForm : public QWidget
{
public:
    // Every percentage received, in arrival order; the tests compare the whole vector, so a
    // missing or extra message fails them.
    std::vector<int> Progress;

protected:
    // Takes only WM_ECU_PROGRESS window messages: the percentage arrives in WParam and LParam must
    // be 0. Every other event goes to QWidget as usual.
    bool event(QEvent* event) override
    {
        if (TWindowMessageEvent* message = AsWindowMessage(event); message && message->Message == WM_ECU_PROGRESS) {
            EXPECT_EQ(message->LParam, 0);
            Progress.push_back(static_cast<int>(message->WParam));
            return true;
        }
        return QWidget::event(event);
    }
};

struct TWordCase
{
    const char* Name;
    int Word;
    int Bytes;
};

} // namespace

class TransferProgress : public TDataModuleFixture
{
protected:
    // Each test gets a stream started with the fake protocol on the bound resource variant.
    void SetUp() override
    {
        BindVariant("Resources.dll");
        Dati = Start(WithFakeProtocol());
    }
    // The stream is destroyed before the fixture's own teardown runs.
    void TearDown() override
    {
        Dati.reset();
        TDataModuleFixture::TearDown();
    }

    std::unique_ptr<TStreamDati> Dati;
};

class TransferProgressBytes : public TransferProgress, public testing::WithParamInterface<TWordCase>
{
};

// Starting at 10, exactly the bytes the word stands for are added, e.g. TwoWords ends at 14. The
// final false asks for no message, so no form is needed.
TEST_P(TransferProgressBytes, CountsElementsTimesWidth)
{
    Dati->TransferTotal = 10;
    Dati->AddTransferProgress(GetParam().Word, 3304, false);
    EXPECT_EQ(Dati->TransferTotal, 10 + GetParam().Bytes);
}

INSTANTIATE_TEST_SUITE_P(Words, TransferProgressBytes,
                         testing::Values(TWordCase{"TwoWords", 0x2300 | 7, 4}, TWordCase{"ByteScalar", 7, 1},
                                         TWordCase{"WordScalar", 0x200 | 30, 2}, TWordCase{"TwentyBytes", 0x14100, 20},
                                         TWordCase{"CountWithoutArrayBit", 0x14000 | 9, 1},
                                         TWordCase{"ThirtyBytesSigned", 0x1E500 | 53, 30}),
                         [](const testing::TestParamInfo<TWordCase>& info) { return info.param.Name; });

// Traced from the expectations: 20 bytes of 40 give 50. The 4 bytes of the second call, sent
// without a message, raise the total to 24. The 30 bytes of the third make 54 of 40, which is 135,
// so the percentage is not capped at 100. The hidden form gets the same messages as the shown one.
TEST_F(TransferProgress, PercentageReachesEveryOpenForm)
{
    TRecordingForm shown;
    TRecordingForm hidden;
    shown.show();
    Dati->TransferTotal = 0;

    Dati->AddTransferProgress(0x14100, 40, true);
    Dati->AddTransferProgress(0x2300, 40, false);
    Dati->AddTransferProgress(0x1E100, 40, true);
    for (const TRecordingForm* form : {&shown, &hidden})
        EXPECT_EQ(form->Progress, (std::vector<int>{50, 135}));
}

// A zero denominator still sends one message, with 0.
TEST_F(TransferProgress, ZeroTotalSendsZeroPercent)
{
    TRecordingForm form;
    Dati->AddTransferProgress(0x14100, 0, true);
    EXPECT_EQ(form.Progress, (std::vector<int>{0}));
}
