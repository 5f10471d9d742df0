// fwimage: writes a firmware file for the simulated ECU: an enciphered container around an
// S-record image with the compatibility header for an ECU type.
//
// fwimage --type <ECU type> --output <file> [--size <data bytes>] [--version <major.minor>]
//         [--min-program <major.minor>] [--level-mask <mask>] [--no-header] [--encrypted-kind]
#include "FirmwareImage.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

// Accepts exactly "major.minor" with each part from 0 to 255, so "4.10" gives 0x040A. "4" or
// "4.1.2" fails, and on failure version is left unchanged.
bool ParseVersion(const char* text, uint16_t& version)
{
    const QStringList parts = QString::fromLatin1(text).split(u'.');
    bool major = false;
    bool minor = false;
    const int high = parts.value(0).toInt(&major);
    const int low = parts.value(1).toInt(&minor);
    if (parts.size() != 2 || !major || !minor || high < 0 || high > 255 || low < 0 || low > 255)
        return false;
    version = static_cast<uint16_t>(high << 8 | low);
    return true;
}

bool ParseNumber(const char* text, int low, int high, int& value)
{
    bool ok = false;
    // Base 0 follows the C convention: "0x1F" is read as hex, a leading 0 as octal, anything else
    // as decimal.
    value = QString::fromLatin1(text).toInt(&ok, 0);
    return ok && value >= low && value <= high;
}

int Usage()
{
    std::fprintf(stderr, "usage: fwimage --type <ECU type> --output <file> [--size <data bytes>] "
                         "[--version <major.minor>] [--min-program <major.minor>] [--level-mask <mask>] "
                         "[--no-header] [--encrypted-kind]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    TFirmwareImageSpec spec;
    TFirmwareHeaderFields fields;
    int type = -1;
    bool header = true;
    const char* output = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // The two flags are matched before this value is needed, so they also work as the last
        // argument.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        int number = 0;
        if (std::strcmp(arg, "--no-header") == 0) {
            header = false;
        } else if (std::strcmp(arg, "--encrypted-kind") == 0) {
            spec.EncryptedKind = true;
        } else if (!value) {
            return Usage();
        } else if (std::strcmp(arg, "--type") == 0 && ParseNumber(value, 0, 255, number)) {
            type = number;
            // For resets every field, so --level-mask, --version and --min-program given before
            // --type are overwritten.
            fields = TFirmwareHeaderFields::For(static_cast<uint8_t>(type));
            ++i;
        } else if (std::strcmp(arg, "--output") == 0) {
            output = value;
            ++i;
        } else if (std::strcmp(arg, "--size") == 0 && ParseNumber(value, 1, 1 << 20, number)) {
            spec.Size = number;
            ++i;
        } else if (std::strcmp(arg, "--level-mask") == 0 && ParseNumber(value, 0, 255, number)) {
            fields.LevelMask = static_cast<uint8_t>(number);
            ++i;
        } else if (std::strcmp(arg, "--version") == 0 && ParseVersion(value, fields.FirmwareVersion)) {
            ++i;
        } else if (std::strcmp(arg, "--min-program") == 0 && ParseVersion(value, fields.MinProgramVersion)) {
            ++i;
        } else {
            return Usage();
        }
    }
    // --type and --output are required.
    if (type < 0 || !output)
        return Usage();
    if (header)
        spec.Header = fields;
    // The container uses its default seed, so the same arguments always produce the same file.
    const QByteArray container = BuildFirmwareContainer(BuildFirmwareImage(spec).Text);
    QFile file(QString::fromLocal8Bit(output));
    // A short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(container) != container.size()) {
        std::fprintf(stderr, "fwimage: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
