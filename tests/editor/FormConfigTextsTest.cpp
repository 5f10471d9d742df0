// The configuration window's texts: every caption, menu and page in both languages, and the lists
// the ECU and the resource library decide.
#include "FormConfigFixture.h"

#include "ButtonImage.h"
#include "ConfigTexts.h"
#include "KeyComboBox.h"
#include "TabCambio.h"
#include "TabLambda.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>

namespace {

QString CaptionOf(const QObject* control)
{
    if (const auto* button = qobject_cast<const TButtonImage*>(control))
        return button->Caption();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* other = qobject_cast<const QAbstractButton*>(control))
        return other->text();
    if (const auto* menu = qobject_cast<const QMenu*>(control))
        return menu->title();
    if (const auto* action = qobject_cast<const QAction*>(control))
        return action->text();
    return {};
}

std::vector<int> ItemData(const TKeyComboBox* combo)
{
    std::vector<int> data;
    for (int i = 0; i < combo->count(); ++i)
        data.push_back(combo->itemData(i).toInt());
    return data;
}

QStringList Items(const TKeyComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

class ConfigTexts : public TFormConfigFixture, public testing::WithParamInterface<int>
{
};

} // namespace

// Each language gives every caption of the window a text of its own, and the window keeps the
// texts its handlers show later.
TEST_P(ConfigTexts, FillEveryCaption)
{
    const int language = GetParam();
    ASSERT_NO_FATAL_FAILURE(LoadOffline());
    Open();
    StreamDati->Translator->SetLanguage(language);
    FormConfig->TranslateForm();

    for (const TCaptionText& c : TConfigTexts::Captions()) {
        const QObject* control = FormConfig->findChild<QObject*>(QLatin1String(c.Control));
        ASSERT_NE(control, nullptr) << c.Control;
        const QString text = CaptionOf(control);
        EXPECT_FALSE(text.trimmed().isEmpty()) << c.Control;
        EXPECT_EQ(text, Text(c.TextId) + QLatin1String(c.Suffix)) << c.Control;
    }
    for (const TConfigTexts::TPageText& p : TConfigTexts::Pages()) {
        const auto* button = FormConfig->findChild<TButtonImage*>(QLatin1String(p.Button));
        ASSERT_NE(button, nullptr) << p.Button;
        EXPECT_FALSE(button->Caption().isEmpty()) << p.Button;
        EXPECT_EQ(FormConfig->findChild<QWidget*>(QLatin1String(p.Page))->windowTitle(), button->Caption());
    }
    for (int id : TConfigTexts::StoredTextIds())
        EXPECT_FALSE(FormConfig->StoredText(id).isEmpty()) << id;
    EXPECT_EQ(FormConfig->TextNotAvailable, language == 0 ? QStringLiteral("n.d.") : QStringLiteral("n.a."));
    EXPECT_EQ(Items(FormConfig->TabCambio->ComboCambio).last(), QStringLiteral("Monofuel"));
    const QStringList ignition = Items(FormConfig->TabCambio->ComboAccensione);
    ASSERT_EQ(ignition.size(), 4);
    EXPECT_EQ(ignition[3], ignition[2] + QStringLiteral(" 2"));
}

INSTANTIATE_TEST_SUITE_P(Languages, ConfigTexts, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "English" : "Italian"; });

// The two languages differ in every caption that is a word, not a code or a unit.
TEST_F(TFormConfigFixture, LanguagesDifferInTheirWords)
{
    ASSERT_NO_FATAL_FAILURE(LoadOffline());
    Open();
    std::map<std::string, QString> italian;
    for (const TCaptionText& c : TConfigTexts::Captions())
        italian[c.Control] = CaptionOf(FormConfig->findChild<QObject*>(QLatin1String(c.Control)));
    StreamDati->Translator->SetLanguage(1);
    FormConfig->TranslateForm();
    int differing = 0;
    for (const TCaptionText& c : TConfigTexts::Captions())
        differing += CaptionOf(FormConfig->findChild<QObject*>(QLatin1String(c.Control))) != italian[c.Control];
    EXPECT_GT(differing, int(TConfigTexts::Captions().size()) * 3 / 4);
}

namespace {

struct TCylinderCase
{
    const char* Name;
    uint8_t EcuType;
    bool TwoCylinders;
    std::vector<int> Cylinders;
    int LambdaTypes;
};

const TCylinderCase CylinderCases[] = {
    {"Type53WithTwoCylinders", 53, true, {2, 3, 4, 20, 5, 6, 8, 10}, 6},
    {"Type20WithoutTwoCylinders", 20, false, {3, 4}, 6},
    {"Type56", 56, false, {3, 4, 5, 6, 8}, 6},
    {"Type50", 50, true, {2, 3, 4}, 4},
    {"Type79", 79, false, {3, 4}, 4},
};

class ConfigLists : public TFormConfigFixture, public testing::WithParamInterface<TCylinderCase>
{
};

} // namespace

// The cylinders and lambda types the ECU type offers, in their order.
TEST_P(ConfigLists, OfferWhatTheEcuTypeHas)
{
    const TCylinderCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(LoadOffline());
    StreamDati->EcuType = c.EcuType;
    StreamDati->EcuInfoSupported = 1;
    StreamDati->EcuInfoBlock[7] = c.TwoCylinders ? 0x10 : 0; // feature word B bit 4
    Open();
    EXPECT_EQ(ItemData(FormConfig->TabCambio->ComboCilindri), c.Cylinders);
    EXPECT_EQ(FormConfig->TabLambda->ComboTipoLambda->count(), c.LambdaTypes);
}

INSTANTIATE_TEST_SUITE_P(EcuTypes, ConfigLists, testing::ValuesIn(CylinderCases),
                         [](const testing::TestParamInfo<TCylinderCase>& info) { return std::string(info.param.Name); });

// The injector list comes from the resource library up to its end mark; a library without one
// is cut, and an LPG configuration offers one injector fewer beyond the first three.
TEST_F(TFormConfigFixture, InjectorListIsBounded)
{
    ASSERT_NO_FATAL_FAILURE(LoadOffline());
    Open();
    EXPECT_EQ(Items(FormConfig->TabCambio->ComboTipoIniettore),
              (QStringList{QStringLiteral("Compact 2 ohm"), QStringLiteral("High flow 1 ohm"),
                           QStringLiteral("Standard 3 ohm")}));

    FreeResourceLibrary();
    ASSERT_TRUE(BindResourceLibrary("TestResourcesInjectors.dll"));
    ResourceFunctionTable.InitPers();
    FormConfig->TranslateForm();
    EXPECT_EQ(FormConfig->TabCambio->ComboTipoIniettore->count(), 254);
    StreamDati->Flag1 |= 1 << 1; // CNG
    FormConfig->TranslateForm();
    EXPECT_EQ(FormConfig->TabCambio->ComboTipoIniettore->count(), 255);
}
