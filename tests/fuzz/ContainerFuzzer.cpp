// An "ENCRYPTED_FILE_V_01.01" container, from memory and from a file.
#include "EncryptedFile.h"
#include "FuzzFile.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TFuzzFile container(data, size);
    FirmwareBlockPtr block;
    // Touches the last byte so that a Length larger than the decrypted buffer is caught.
    if (DecryptFileToBuffer(QString::fromStdString(container.Path()), block) && block && block->Length > 0)
        (void)block->Text()[block->Length - 1];
    // An empty temporary file serves as the target of the decrypt to file, and it is removed when
    // plain goes out of scope.
    const TFuzzFile plain(nullptr, 0);
    DecryptBufferToFile(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)),
                        QString::fromStdString(plain.Path()));
    return 0;
}
