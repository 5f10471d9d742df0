// The cipher of configuration files. An enciphered file is the plain line "ENCRYPTED_VLMJ_FILE"
// and CR LF, then a body in which every byte is XORed with a key stream drawn from the key; on the
// part of a line behind the text "Prt0" every byte is also chained with the previous plain byte
// and a falling counter, and each such line ends in two extra bytes. A deciphered text starts
// with the line "DECRYPTED_VLMJ_FILE" and CR LF.
//
// The key is 8-bit text of at least one byte; every routine refuses an empty key.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

inline constexpr char EncipheredMarker[] = "ENCRYPTED_VLMJ_FILE";
inline constexpr char DecipheredMarker[] = "DECRYPTED_VLMJ_FILE";

// The enciphered form of a plain text. A plain text that starts with the deciphered marker
// loses that marker and the white space behind it. Empty when the key is empty.
QByteArray EncipherText(QByteArrayView plain, QByteArrayView key);

// The deciphered form (marker line first) of an enciphered image. The body starts behind the
// marker line when the image starts with the marker, else at its first byte. A wrong key or a
// damaged image is not noticed here: the result is whatever the transformation yields. Empty
// when the key is empty.
QByteArray DecipherText(QByteArrayView image, QByteArrayView key);

// Enciphers the file plainPath into cipherPath. The new file replaces the old one only once it
// is complete, so a failed save leaves the old file as it was. False when the plain file cannot
// be read, the target cannot be written, or the key is empty.
bool EncipherFile(const QString& plainPath, const QString& cipherPath, QByteArrayView key);

// Deciphers the file cipherPath into plainPath (replaced whole). False when the enciphered file
// cannot be read, the plain file cannot be written, or the key is empty.
bool DecipherFile(const QString& cipherPath, const QString& plainPath, QByteArrayView key);

// Deciphers an image held in memory (a built-in configuration) into plainPath. False for a null
// or empty image, an empty path or key, or a plain file that cannot be written.
bool DecipherBuffer(QByteArrayView image, const QString& plainPath, QByteArrayView key);
