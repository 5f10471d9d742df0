// The configuration window's texts: every caption, menu and list in the chosen language, the lists
// the resource library and the ECU decide, and the texts the handlers show later.
#include "FormConfig.h"

#include "ButtonImage.h"
#include "ConfigTexts.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "ResourceFunctions.h"
#include "StreamDati.h"
#include "TabCambio.h"
#include "TabLambda.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

#include <algorithm>

namespace {

// Index of the option flag FillInjectorList reads; while this flag is clear, the injector list may
// lose its last entry.
constexpr int FuelOption = 1;
constexpr int FullInjectorList = 3; // an LPG configuration offers one injector fewer beyond these
// The resource library ends its injector list with 255; a list without that end is cut here.
constexpr int MaxInjectorEntries = 255;
// Compared with the code the library returns, not with the loop index. The loop stops before
// adding it, so the list never shows this entry.
constexpr int EndOfInjectors = 255;

// Ignition kinds, the last one the rev counter of a four-cylinder signal.
constexpr int IgnitionItems[] = {127, 128, 129};
// Read a second time after the IgnitionItems loop and shown again with " 2" appended, so the
// ignition list ends with four entries.
constexpr int RevCounterText = 129;
// Always shown. FillLambdaTypeList adds two more unless the ECU type is in FourLambdaTypeEcus, so
// the list has four or six entries.
constexpr int LambdaTypeItems[] = {140, 141, 142, 143};
// Added right after the literal UEGO entry; the two always appear together.
constexpr int UegoExtraText = 447;
// Shown untranslated and in this order, so an entry's index is its position here.
const char* const ReducerItems[] = {"STD", "CPR/MP", "HP"};

// One cylinder-list entry: TextId gives the translated caption and Cylinders is stored as the
// item's user data; for FourCylinderGroupsText that data is 20.
struct TCylinderItem
{
    int TextId;
    int Cylinders;
};
constexpr int TwoCylinderText = 588;
constexpr int FourCylinderGroupsText = 589;
constexpr int TwoCylinderCode = 2;
constexpr int FourCylinderGroupsCode = 20;
// Offered for every ECU type, after the optional two-cylinder entry.
constexpr TCylinderItem CommonCylinders[] = {{118, 3}, {119, 4}};
constexpr TCylinderItem LargeCylinders[] = {{120, 5}, {121, 6}, {122, 8}};
constexpr TCylinderItem TenCylinders = {440, 10};
constexpr int LargeEngineTypes[] = {31, 38, 53, 56};
// Also listed in LargeEngineTypes, so a type-53 ECU gets 5, 6 and 8 and then 10. With the
// two-cylinder option, the data values run 2, 3, 4, 20, 5, 6, 8, 10.
constexpr int TenCylinderType = 53;
// ECU types whose lambda list stops after LambdaTypeItems.
constexpr int FourLambdaTypeEcus[] = {50, 79};

// Linear search. N is deduced from the array, so callers pass the constexpr tables as they are.
template <size_t N>
bool OneOf(int value, const int (&values)[N])
{
    return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

// Sets the caption of a control of any kind the window has.
void SetCaption(QObject* control, const QString& text)
{
    // TButtonImage is tested first. It is also a QAbstractButton, since the service window
    // connects its QPushButton::clicked, and its own SetCaption must win over setText. A null
    // control, or one of no listed kind, is left unchanged.
    if (auto* button = qobject_cast<TButtonImage*>(control))
        button->SetCaption(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* other = qobject_cast<QAbstractButton*>(control))
        other->setText(text);
    else if (auto* menu = qobject_cast<QMenu*>(control))
        menu->setTitle(text);
    else if (auto* action = qobject_cast<QAction*>(control))
        action->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
}

} // namespace

// Order matters: StoredTexts is filled before the Text* fields copy from it, and ShowUnitLabels
// reads those fields last. The copies use operator[], so each id must be among StoredTextIds for
// its field to get a text.
void TFormConfig::TranslateForm()
{
    TTranslator* t = StreamDati->Translator;
    for (const TConfigTexts::TPageText& page : TConfigTexts::Pages()) {
        const QString text = t->GetString(page.TextId);
        // A page with no matching TConfigPage is skipped, but its button still gets the caption;
        // SetCaption ignores a null button.
        if (auto* tab = findChild<TConfigPage*>(QLatin1String(page.Page)))
            tab->SetCaption(text);
        SetCaption(findChild<TButtonImage*>(QLatin1String(page.Button)), text);
    }
    // The suffix is appended untranslated after the looked-up text.
    for (const TCaptionText& caption : TConfigTexts::Captions())
        SetCaption(findChild<QObject*>(QLatin1String(caption.Control)),
                   t->GetString(caption.TextId) + QLatin1String(caption.Suffix));
    TranslateLists();
    // Kept so that handlers can show these texts later through StoredText. Calling this again
    // overwrites each id with the new language.
    for (int id : TConfigTexts::StoredTextIds())
        StoredTexts[id] = t->GetString(id);
    TextUnitVolt = StoredTexts[TConfigTexts::UnitVolt];
    TextUnitDegrees = StoredTexts[TConfigTexts::UnitDegrees];
    TextUnitSeconds = StoredTexts[TConfigTexts::UnitSeconds];
    TextUnitBar = StoredTexts[TConfigTexts::UnitBar];
    TextUnitRpm = StoredTexts[TConfigTexts::UnitRpm];
    TextUnitMs = StoredTexts[TConfigTexts::UnitMs];
    TextNotAvailable = StoredTexts[TConfigTexts::NotAvailable];
    ShowUnitLabels();
}

// Uses find, so an id that was never stored gives an empty string and the map stays unchanged.
QString TFormConfig::StoredText(int id) const
{
    const auto found = StoredTexts.find(id);
    return found == StoredTexts.end() ? QString() : found->second;
}

// Each list is cleared before it is refilled, so a language change does not duplicate entries.
void TFormConfig::TranslateLists()
{
    TTranslator* t = StreamDati->Translator;
    for (const TListText& list : TConfigTexts::Lists()) {
        auto* combo = findChild<TKeyComboBox*>(QLatin1String(list.Control));
        combo->clear();
        for (int id : list.Items)
            combo->addItem(t->GetString(id));
    }
    TabCambio->ComboCambio->addItem(QStringLiteral("Monofuel"));
    TKeyComboBox* reducer = TabCambio->ComboRiduttore;
    reducer->clear();
    for (const char* item : ReducerItems)
        reducer->addItem(QLatin1String(item));
    TKeyComboBox* ignition = TabCambio->ComboAccensione;
    ignition->clear();
    for (int id : IgnitionItems)
        ignition->addItem(t->GetString(id));
    ignition->addItem(t->GetString(RevCounterText) + QStringLiteral(" 2"));
    FillInjectorList();
    FillCylinderList();
    FillLambdaTypeList();
}

// GetPersProg(-1) picks the programme, GetDefInjType gives the code at each position, and
// GetInjName gives that code's name. If any of the three functions is missing, the list stays
// empty.
void TFormConfig::FillInjectorList()
{
    TKeyComboBox* combo = TabCambio->ComboTipoIniettore;
    combo->clear();
    const TResourceFunctionTable& r = ResourceFunctionTable;
    if (!r.GetDefInjType || !r.GetPersProg || !r.GetInjName)
        return;
    const int programme = r.GetPersProg(-1);
    for (int i = 0; i < MaxInjectorEntries; ++i) {
        const int code = r.GetDefInjType(programme, i);
        if (code == EndOfInjectors)
            break;
        const char* name = r.GetInjName(code);
        // A null name still adds an empty entry, so each position matches the library's index.
        combo->addItem(QString::fromLatin1(name ? name : ""));
    }
    // With five entries read and the flag clear, the fifth is removed and four remain. With three
    // or fewer entries, nothing is removed.
    if (!StreamDati->GetOptionFlag(FuelOption) && combo->count() > FullInjectorList)
        combo->removeItem(combo->count() - 1);
}

void TFormConfig::FillCylinderList()
{
    TTranslator* t = StreamDati->Translator;
    TKeyComboBox* combo = TabCambio->ComboCilindri;
    combo->clear();
    const bool twoCylinders = StreamDati->HasTwoCylinderOption();
    const int type = StreamDati->EcuType;
    // The cylinder value is stored as the item's data, so a selection reads its value rather than
    // relying on the index.
    const auto add = [&](const TCylinderItem& item) { combo->addItem(t->GetString(item.TextId), item.Cylinders); };
    if (twoCylinders)
        add({TwoCylinderText, TwoCylinderCode});
    for (const TCylinderItem& item : CommonCylinders)
        add(item);
    if (OneOf(type, LargeEngineTypes)) {
        if (twoCylinders)
            add({FourCylinderGroupsText, FourCylinderGroupsCode});
        for (const TCylinderItem& item : LargeCylinders)
            add(item);
    }
    if (type == TenCylinderType)
        add(TenCylinders);
}

void TFormConfig::FillLambdaTypeList()
{
    TTranslator* t = StreamDati->Translator;
    TKeyComboBox* combo = TabLambda->ComboTipoLambda;
    combo->clear();
    for (int id : LambdaTypeItems)
        combo->addItem(t->GetString(id));
    // For ECU types 50 and 79 the list ends at index 3. For any other type, UEGO is index 4 and
    // the extra text is index 5.
    if (!OneOf(StreamDati->EcuType, FourLambdaTypeEcus)) {
        combo->addItem(QStringLiteral("UEGO"));
        combo->addItem(t->GetString(UegoExtraText));
    }
}

// The bound entries show their units in the chosen language where it has a word for them.
void TFormConfig::ShowUnitLabels()
{
    // Holds pointers to the fields, so it reads the texts TranslateForm has just stored. A name
    // that is not found, or an entry without a unit label, is skipped.
    const std::pair<const char*, const QString*> units[] = {
        {"EditLivEmulAlto", &TextUnitVolt},        {"EditLivEmulBasso", &TextUnitVolt},
        {"EditTempRiduttore", &TextUnitDegrees},   {"EditRitMin", &TextUnitSeconds},
        {"EditRitardoGiriEmulazione", &TextUnitSeconds}, {"EditRitornoBenzina", &TextUnitSeconds},
        {"EditCicchetto", &TextUnitSeconds},       {"EditBassaPressione", &TextUnitBar},
        {"EditRpmForSplitFuel", &TextUnitRpm},     {"EditRitardoAttivazioneIniettori", &TextUnitMs}};
    for (const auto& [name, text] : units)
        if (auto* entry = findChild<TNumericEdit*>(QLatin1String(name)); entry && entry->UnitLabel()) {
            entry->UnitLabel()->setText(*text);
            // Resizes the label, so a longer word in the new language is not clipped.
            entry->UnitLabel()->adjustSize();
        }
}
