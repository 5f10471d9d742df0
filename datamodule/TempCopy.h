// The temporary plain copy of an open configuration: a new file "_mt" + hexadecimal digits +
// ".tmp" in the temporary folder, created exclusively and readable by the user alone, and
// removed when the copy goes out of scope, so that no error path leaves the plain text behind.
#pragma once

#include <QString>

class TTempCopy
{
public:
    // Creates the file in folder (default: the system's temporary folder); IsValid() tells
    // whether that succeeded.
    explicit TTempCopy(const QString& folder = DefaultFolder());
    ~TTempCopy();

    TTempCopy(const TTempCopy&) = delete;
    TTempCopy& operator=(const TTempCopy&) = delete;
    TTempCopy(TTempCopy&& other) noexcept;
    TTempCopy& operator=(TTempCopy&& other) noexcept;

    bool IsValid() const { return !FilePath.isEmpty(); }
    const QString& Path() const { return FilePath; }

    // Deletes the file now; the copy is invalid afterwards.
    void Remove();

    static QString DefaultFolder();

private:
    QString FilePath;
};
