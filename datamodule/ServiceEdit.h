// TServiceEdit: what the service dialog does with the ECU's service record, apart from any
// window: the PIN check, the rules for a new PIN, the installer text as the record takes it, the
// default PIN the settings propose, and the record written on leaving.
//
// The PIN locks the service dialog of this program only: the ECU keeps it in clear in its record,
// it travels in clear on the link, and the ECU never asks for it.
#pragma once

#include <QByteArray>
#include <QString>

class TGasRegistryData;
class TStreamDati;

class TServiceEdit
{
public:
    static constexpr int PinLength = 4;
    static constexpr int TextLength = 20;
    // The setting that holds the PIN proposed when the lock is turned on, and its built-in value.
    static constexpr const char* DefaultPinSetting = "DefaultServicePin";
    static constexpr int BuiltInDefaultPin = 8062;

    // Whether the first four characters of the entry are the stored PIN written as four hexadecimal
    // digits (letters in either case). Every digit is compared, whatever the first difference.
    static bool PinMatches(QStringView entered, int storedPin);
    // Whether the stored PIN holds a hexadecimal letter, so that its entry must take letters too.
    static bool PinHasLetters(int storedPin);
    // The entry read as a hexadecimal number, as the record stores it; 0 when empty or no number.
    static int PinValue(QStringView text);

    enum class TNewPin {
        Accepted,
        Mismatch,      // the confirmation differs
        NotFourDigits, // not exactly four decimal digits
        Zero,          // "0000" is no PIN
    };
    static TNewPin CheckNewPin(QStringView pin, QStringView confirmation);

    // The PIN the settings propose as four digits; empty when the setting holds no valid PIN.
    static QString DefaultPin(const TGasRegistryData& settings);

    // The installer text as the record takes it: at most 20 characters of the 8-bit code page,
    // line breaks and tabs as blanks, other control characters and characters outside the code
    // page left out.
    static QByteArray RecordText(QStringView text);
    // The record's text as shown: its printable characters, others as blanks.
    static QString ShownText(const char* recordText);

    // Writes the whole record: the hours, the PIN entry read as hexadecimal and the text as the
    // record takes it; the flags stay as the ECU has them.
    static void WriteRecord(TStreamDati& data, int hours, QStringView pin, QStringView text);
};
