#pragma once

#include <QString>
#include <stdexcept>

// A refusal meant for the person at the window ("卡号：…不存在"): shown as information, not
// as an error. Subsystems derive their own refusals from it.
class UserError : public std::runtime_error
{
public:
    explicit UserError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};
