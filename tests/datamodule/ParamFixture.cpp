/*
 * Fills the cache with defaults from a load that has no source, then saves every transfer block
 * into the file at path. It then writes empty Prt0000–Prt0002 strings under Sez0000, adds the
 * caller's integer keys, and returns path.
 */
#include "ParamFixture.h"

#include "TransferBlocks.h"

QByteArray TParamFixture::WriteConfigFile(const QByteArray& path, std::initializer_list<TConfigKey> keys)
{
    EXPECT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile, "", 0, TStreamDati::AllGroups, false));
    Dati->SetFileName(QString::fromLocal8Bit(path));
    Dati->OpenConfigFile(false);
    const TTransferRun save{TStreamDati::tmSaveFile, TStreamDati::AllGroups, false, path.constData()};
    for (const TTransferBlock& block : TransferBlockTable())
        MoveBlock(*Dati, block, save);
    for (const char* key : {"Prt0000", "Prt0001", "Prt0002"})
        Dati->IniWriteString("", key, "Sez0000");
    for (const TConfigKey& k : keys)
        Dati->IniWriteInteger(k.Value, k.Key, k.Section);
    Dati->CloseConfigFile(false);
    return path;
}
