#include "ConfigCipher.h"

#include "FileReplace.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

constexpr qsizetype MarkerLength = sizeof(EncipheredMarker) - 1;
constexpr QByteArrayView LineEnd = "\r\n";

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

qsizetype SkipWhiteSpace(QByteArrayView bytes, qsizetype pos)
{
    while (pos < bytes.size() && IsWhiteSpace(bytes[pos]))
        ++pos;
    return pos;
}

// The end of the first word when it is the marker: the word is what stands after any leading
// white space up to the next white space.
std::optional<qsizetype> EndOfLeadingMarker(QByteArrayView bytes, QByteArrayView marker)
{
    const qsizetype start = SkipWhiteSpace(bytes, 0);
    qsizetype end = start;
    while (end < bytes.size() && !IsWhiteSpace(bytes[end]))
        ++end;
    if (bytes.sliced(start, end - start) != marker)
        return std::nullopt;
    return end;
}

// The state of one pass over a body; both directions share it so that they mirror each other.
class TCipherState
{
public:
    explicit TCipherState(QByteArrayView key) : Key(key) {}

    uint8_t KeyStream(qsizetype n) const
    {
        const auto keyByte = static_cast<uint8_t>(Key[n % Key.size()]);
        return static_cast<uint8_t>(keyByte << (n % 5));
    }

    // The byte that stands for b at the current position: b XOR the key stream, and in chained
    // mode XOR the previous plain byte and the counter, which then falls by one.
    uint8_t Transform(uint8_t b)
    {
        uint8_t out = b ^ KeyStream(N++);
        if (Chained)
            out ^= P1 ^ Counter--;
        return out;
    }

    // Takes the plain byte c just handled; true when it ended a chained run, whose two extra
    // bytes (CR and LF in the key stream alone) follow.
    bool Advance(uint8_t c)
    {
        bool runEnded = false;
        if (!Chained && P3 == 'P' && P2 == 'r' && P1 == 't' && c == '0')
            Chained = true;
        else if (Chained && P1 == '\r' && c == '\n')
            runEnded = true;
        Shift(c);
        if (runEnded)
            Chained = false;
        return runEnded;
    }

    uint8_t ExtraByte(uint8_t b) { return b ^ KeyStream(N++); }

    // After the extra bytes the reader takes them as the latest plain bytes.
    void TakeExtraBytes(uint8_t d1, uint8_t d2)
    {
        P2 = d1;
        P1 = d2;
    }

private:
    void Shift(uint8_t c)
    {
        P3 = P2;
        P2 = P1;
        P1 = c;
    }

    QByteArrayView Key;
    qsizetype N = 0;
    uint8_t Counter = 0;
    bool Chained = false;
    uint8_t P1 = 0, P2 = 0, P3 = 0;
};

QByteArray EncipherBody(QByteArrayView body, QByteArrayView key)
{
    QByteArray out;
    out.reserve(MarkerLength + 2 + body.size() + body.size() / 8);
    out.append(EncipheredMarker).append(LineEnd);
    TCipherState state(key);
    for (const char ch : body) {
        const auto c = static_cast<uint8_t>(ch);
        out.append(static_cast<char>(state.Transform(c)));
        if (state.Advance(c)) {
            out.append(static_cast<char>(state.ExtraByte('\r')));
            out.append(static_cast<char>(state.ExtraByte('\n')));
        }
    }
    return out;
}

QByteArray DecipherBody(QByteArrayView body, QByteArrayView key)
{
    QByteArray out;
    out.reserve(MarkerLength + 2 + body.size());
    out.append(DecipheredMarker).append(LineEnd);
    TCipherState state(key);
    for (qsizetype i = 0; i < body.size(); ++i) {
        const uint8_t c = state.Transform(static_cast<uint8_t>(body[i]));
        out.append(static_cast<char>(c));
        if (state.Advance(c)) {
            if (body.size() - i <= 2)
                break;
            const uint8_t d1 = state.ExtraByte(static_cast<uint8_t>(body[++i]));
            const uint8_t d2 = state.ExtraByte(static_cast<uint8_t>(body[++i]));
            state.TakeExtraBytes(d1, d2);
        }
    }
    return out;
}

std::optional<QByteArray> ReadWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Writes a plain copy in place (it is a file of our own, such as the temporary copy).
bool WritePlainFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    file.close();
    return file.error() == QFileDevice::NoError;
}

} // namespace

QByteArray EncipherText(QByteArrayView plain, QByteArrayView key)
{
    if (key.isEmpty())
        return {};
    qsizetype bodyStart = 0;
    if (const auto markerEnd = EndOfLeadingMarker(plain, DecipheredMarker))
        bodyStart = SkipWhiteSpace(plain, *markerEnd);
    return EncipherBody(plain.sliced(bodyStart), key);
}

QByteArray DecipherText(QByteArrayView image, QByteArrayView key)
{
    if (key.isEmpty())
        return {};
    qsizetype bodyStart = 0;
    if (const auto markerEnd = EndOfLeadingMarker(image, EncipheredMarker))
        bodyStart = std::min(*markerEnd + LineEnd.size(), image.size());
    return DecipherBody(image.sliced(bodyStart), key);
}

bool EncipherFile(const QString& plainPath, const QString& cipherPath, QByteArrayView key)
{
    if (key.isEmpty())
        return false;
    const auto plain = ReadWholeFile(plainPath);
    if (!plain)
        return false;
    return ReplaceFileWith(cipherPath, EncipherText(*plain, key));
}

bool DecipherFile(const QString& cipherPath, const QString& plainPath, QByteArrayView key)
{
    if (key.isEmpty())
        return false;
    const auto image = ReadWholeFile(cipherPath);
    if (!image)
        return false;
    return WritePlainFile(plainPath, DecipherText(*image, key));
}

bool DecipherBuffer(QByteArrayView image, const QString& plainPath, QByteArrayView key)
{
    if (image.isEmpty() || plainPath.isEmpty() || key.isEmpty())
        return false;
    const bool marked = image.size() >= MarkerLength && image.first(MarkerLength) == EncipheredMarker;
    const qsizetype bodyStart = marked ? std::min(MarkerLength + LineEnd.size(), image.size()) : 0;
    return WritePlainFile(plainPath, DecipherBody(image.sliced(bodyStart), key));
}
