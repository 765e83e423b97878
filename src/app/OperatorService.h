#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TableObject;

// Operators, their passwords and their rights (OP_TAB, RIGHT_TAB). Passwords are stored as
// salted hashes (data/PasswordHash); null or empty keeps its meaning of "no password".
namespace OperatorService {

// "系统管理员" and "总店-系统管理员": not renamed, not deleted, rights not changed one by one.
bool isSpecial(const QString& name);

// Every operator name in the order the table returns them (the operator lists).
QStringList operatorNames();

// True when the name is an operator's, or when the shop has no operator at all yet.
bool isOperator(const QString& name);

// Login and handover: true when the typed password is right for the operator. A name with
// no operator row is refused, unless the shop has no operator at all (then only an empty
// password is accepted).
bool checkPassword(const QString& name, const QString& typed);
// The same check for a login or a takeover, which the operation log records, refused or not.
bool logIn(const QString& name, const QString& typed);

enum class PasswordChange { Changed, ConfirmationDiffers, WrongOldPassword };
// "修改操作员密码": the new password and its confirmation must agree and the old one be
// right; the new one is then stored (empty: no password). Throws DbError.
PasswordChange changePassword(const QString& name, const QString& oldPassword, const QString& newPassword,
                              const QString& confirmation);

// The right numbers of an operator, in the order stored.
QList<int> rightsOf(const QString& name);

// Replaces an operator's rights as one operation: a tombstone for every right held (one
// already there is kept), the old rows deleted, one row per right with its caption, marked
// for upload. branch is the QYBH of the operator's row. Throws DbError.
void saveRights(const QString& name, int branch, const QList<int>& rights);

// What the operator editor hands back.
struct OperatorEdit
{
    QString name;
    QString remark;
    QString password;     // empty: keep the stored one (a new operator then has none)
    QString confirmation; // "核对密码：", must equal password
};

// Writes the editor's values into row of TB_OP and posts it. Returns an empty text on
// success, otherwise the message to show (the row then keeps the values typed).
QString saveOperator(TableObject* operators, int row, const OperatorEdit& edit);

// Deletes the operator of row (with its tombstone) unless it is one of the special two.
// Their RIGHT_TAB rows stay. Returns false when nothing was deleted. Throws DbError.
bool removeOperator(TableObject* operators, int row);

// "修改": the shop's administrator may not edit the head office's administrator.
bool mayEdit(const QString& currentOperator, const QString& selected);

} // namespace OperatorService
