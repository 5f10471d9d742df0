// A firmware file as the update checks it before anything of it reaches the ECU: its extension
// for every ECU type, the container and the records of its image, and the image's compatibility
// header against ECUs of several types and levels. The input is taken as a container file and as
// a deciphered image.
#include "EncryptedFile.h"
#include "FirmwareChecks.h"
#include "FuzzFile.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>

namespace {

using namespace FirmwareChecks;

struct TEcu
{
    uint8_t Type;
    uint8_t BootType; // identity byte 4: the type an ECU in its boot loader is
    int Level;
};
constexpr TEcu Ecus[] = {{55, 0, 0}, {55, 0, 1}, {55, 0, 7}, {55, 0, -1},
                         {EcuTypeBootLoader, 55, 0}, {50, 0, 0}, {30, 0, 2}};
constexpr int ProgramNumbers[] = {0x0100, 0xFFFF};

void CheckImage(const FirmwareBlock* image)
{
    IsSendableImage(image);
    for (const TEcu& ecu : Ecus)
        for (int program : ProgramNumbers)
            CheckFirmwareHeader(image, static_cast<uint16_t>(ecu.Type << 8), ecu.BootType,
                                [&ecu] { return ecu.Level; }, program);
}

// The input's first bytes as the file name's extension, against every ECU type.
void CheckExtension(const uint8_t* data, size_t size)
{
    const QString extension = u'.' + QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 8)));
    const TExtensionOf extensionOf = [](int code) { return QString::number(code); };
    for (int type = 0; type < 256; ++type)
        CheckFirmwareExtension(extension, static_cast<uint32_t>(type << 8), static_cast<uint16_t>(type), extensionOf);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    CheckExtension(data, size);

    const TFuzzFile file(data, size);
    const QString path = QString::fromStdString(file.Path());
    QFile container(path);
    const bool magic = container.open(QIODevice::ReadOnly) &&
                       container.read(sizeof(ContainerMagic) - 1) == ContainerMagic;
    FirmwareBlockPtr deciphered;
    if (magic && DecryptFileToBuffer(path, deciphered))
        CheckImage(deciphered.get());

    const FirmwareBlockPtr plain = NewFirmwareBlock(static_cast<int32_t>(size));
    if (size)
        std::memcpy(reinterpret_cast<char*>(plain.get() + 1), data, size);
    CheckImage(plain.get());
    return 0;
}
