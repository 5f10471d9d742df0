// The module's message texts and the protocol object's caption and texts, in the current
// language: from the language file in the variant that has one, else from the translator.
#include "StreamDati.h"

#include "ResourceFunctions.h"

namespace {

const QString MessageSection = QStringLiteral("MessStrings");

struct TProtocolText
{
    const char* Key;
    int TextId;
};

// Entries 0 to 5 of the protocol object's message table.
constexpr TProtocolText ProtocolTexts[] = {
    {"MessDllErrSettings", 321}, {"MessDllErrReply", 322},   {"MessDllErrReconn", 323},
    {"MessDllErrFailed", 324},   {"MessDllErrDisconn", 325}, {"MessDllErrAutoReconn", 326},
};

} // namespace

QString TStreamDati::ReadLanguageText(const QString& section, const QString& key) const
{
    return LanguageIni ? LanguageIni->ReadString(section, key) : QString();
}

void TStreamDati::LoadMessageTexts()
{
    struct TField
    {
        QString* Text;
        const char* Key;
        int TextId;
    };
    const TField fields[] = {
        {&MessErrReadFile, "MessErrReadFile", 327},       {&MessErrReadResource, "MessErrReadResource", 328},
        {&MessErrInitLoadSave, "MessErrInitLoadSave", 329}, {&MessErrEndLoadSave, "MessErrEndLoadSave", 330},
        {&MessErrInjNotComp0, "MessErrInjNotComp0", 365}, {&MessErrInjNotComp1, "MessErrInjNotComp1", 366},
        {&MessDllErrReply, "MessDllErrReply", 322},       {&MessErrConn, "MessErrConn", 30},
        {&MessRetray, "MessRetray", 62},                   {&MessContinue, "MessContinue", 190},
        {&MessEcuPartlyWritten, "MessEcuPartlyWritten", 901},
    };
    const bool fromFile = UsesLanguageFile();
    auto text = [&](const char* key, int textId) {
        return fromFile ? ReadLanguageText(MessageSection, QString::fromLatin1(key)) : Translator->GetString(textId);
    };
    for (const TField& field : fields)
        *field.Text = text(field.Key, field.TextId);

    // Without a protocol library there is no object to hand the texts to.
    ComSerGas* protocol = GasConnection->Protocol;
    if (!protocol)
        return;
    protocol->SetCaption(ResourceAppName().toStdWString().c_str());
    for (int i = 0; i < int(std::size(ProtocolTexts)); ++i)
        protocol->SetMessage(text(ProtocolTexts[i].Key, ProtocolTexts[i].TextId).toStdWString().c_str(), i);
}
