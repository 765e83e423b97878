#pragma once

#include <QString>

// What a failure's box says. The program's own messages are Chinese sentences and stay as
// they are; a database engine's or the system's text ("database disk image is malformed")
// becomes a Chinese sentence of what happened and what to do, its own words kept as detail.
namespace ErrorText {

struct Explained
{
    QString sentence;
    QString detail; // empty when the text was the program's own
};

Explained explain(const QString& text);

} // namespace ErrorText
