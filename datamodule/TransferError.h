// A failure inside a transfer of the whole configuration: it carries the message text that the
// transfer shows in its retry box, and never leaves the data module.
#pragma once

#include <QString>

#include <stdexcept>

class TTransferError : public std::runtime_error
{
public:
    explicit TTransferError(const QString& text) : std::runtime_error(text.toStdString()), Text(text) {}

    QString Text;
};
