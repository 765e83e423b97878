#pragma once

#include <QString>
#include <optional>

// Reading what the cashier typed. A text that is not a number is refused with a message
// that names it, before anything is written.
namespace TillInput {

// A whole number, blanks around it allowed ("3", " -2 "); "3.5", "" and "3a" are not.
std::optional<int> wholeNumber(const QString& text);
// Any decimal number ("19.9", "-1", "1e2"); "19,9" and "" are not.
std::optional<double> number(const QString& text);

QString badQuantity(const QString& text); // 数量“3a”不是有效的整数，请重新输入
QString badPrice(const QString& text);    // 单价“19,9”不是有效的数字，请重新输入
QString badAmount(const QString& text);   // 金额“1o0”不是有效的数字，请重新输入

} // namespace TillInput
