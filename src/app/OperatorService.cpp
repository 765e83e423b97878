/*
 * Operator accounts on top of OP_TAB and RIGHT_TAB: password checks, login logging, password
 * changes, rights, and the editor's save and delete. Operators are found by name, so saving keeps
 * names unique and moves rights along with a rename. The two administrator names cannot be renamed
 * or deleted, and mayEdit() tells whether the current operator may edit the selected one. Rights,
 * saves and deletes run inside a Transaction.
 */
#include "app/OperatorService.h"

#include "data/ChangeMarks.h"

#include "common/Session.h"
#include "data/DbError.h"
#include "data/OperationLog.h"
#include "data/Operators.h"
#include "data/PasswordHash.h"
#include "data/Rights.h"
#include "data/Sql.h"
#include "data/TableObject.h"
#include "data/TableSpecs.h"
#include "data/Transaction.h"

#include <QSqlQuery>

namespace OperatorService {

bool isSpecial(const QString& name)
{
    return name == Session::shopAdministrator() || name == Session::headOfficeAdministrator();
}

QStringList operatorNames()
{
    return Operators::names(Sql::db());
}

bool isOperator(const QString& name)
{
    // A shop whose OP_TAB is empty counts any name as an operator, matching checkPassword's
    // empty-table case.
    return !Sql::scalar(QStringLiteral("SELECT 1 FROM OP_TAB WHERE XM = ?"), {name}).isNull() ||
           Sql::scalar(QStringLiteral("SELECT 1 FROM OP_TAB LIMIT 1")).isNull();
}

bool logIn(const QString& name, const QString& typed)
{
    const bool accepted = checkPassword(name, typed);
    // Both outcomes are logged under the typed name.
    OperationLog::record(Sql::db(), {accepted ? OperationLog::login() : OperationLog::loginRefused(), {}, {}, {}, {}},
                         name);
    return accepted;
}

bool checkPassword(const QString& name, const QString& typed)
{
    QSqlQuery query = Sql::exec(QStringLiteral("SELECT PW FROM OP_TAB WHERE XM = ?"), {name});
    // Only the first row of that name is checked; saveOperator keeps names unique.
    if (query.next())
        return PasswordHash::verify(typed, query.value(0));
    // A name that is no operator never takes over the till; only a shop without any
    // operator yet lets someone in, with an empty password.
    return typed.isEmpty() && Sql::scalar(QStringLiteral("SELECT 1 FROM OP_TAB LIMIT 1")).isNull();
}

PasswordChange changePassword(const QString& name, const QString& oldPassword, const QString& newPassword,
                              const QString& confirmation)
{
    if (newPassword != confirmation)
        return PasswordChange::ConfirmationDiffers;
    // The confirmation is compared before the old password, so a mismatch costs no database query.
    if (!checkPassword(name, oldPassword))
        return PasswordChange::WrongOldPassword;
    // The change mark is left as it is: a password stays with the till it was set on.
    Sql::exec(QStringLiteral("UPDATE OP_TAB SET PW = ? WHERE XM = ?"), {PasswordHash::make(newPassword), name});
    return PasswordChange::Changed;
}

QList<int> rightsOf(const QString& name)
{
    QList<int> rights;
    // ORDER BY rowid gives the rights in the order they were inserted.
    QSqlQuery query = Sql::exec(QStringLiteral("SELECT R_ID FROM RIGHT_TAB WHERE OPXM = ? ORDER BY rowid"), {name});
    while (query.next())
        rights << query.value(0).toInt();
    return rights;
}

void saveRights(const QString& name, int branch, const QList<int>& rights)
{
    Transaction tx;
    const QSqlDatabase db = Sql::db();
    // Old rows go first, then one row per right with its caption; the log records only the count,
    // e.g. three rights log as 权限3项.
    ChangeMarks::remove(db, QStringLiteral("RIGHT_TAB"), QStringLiteral("OPXM = ?"), {name});
    const QStringList columns = {QStringLiteral("QYBH"), QStringLiteral("OPXM"), QStringLiteral("R_ID"),
                                 QStringLiteral("SM")};
    for (int right : rights)
        ChangeMarks::insert(db, QStringLiteral("RIGHT_TAB"), columns, {branch, name, right, Rights::caption(right)});
    OperationLog::record(db, {OperationLog::operators(), {}, {}, name, QStringLiteral("权限%1项").arg(rights.size())});
    tx.commit();
}

QString saveOperator(TableObject* operators, int row, const OperatorEdit& edit)
{
    if (edit.password != edit.confirmation)
        return QStringLiteral("密码与核对密码不一致，请检查");
    const QString name = edit.name;
    // Only a name of whitespace counts as empty; the name is stored untrimmed.
    if (name.trimmed().isEmpty())
        return QStringLiteral("操作员姓名不能为空或重复");
    const bool isNew = operators->isNew(row);
    const QString storedName = isNew ? QString() : operators->value(row, QStringLiteral("XM")).toString();
    // A special operator may be saved with a changed remark or password, but not under another
    // name.
    if (!isNew && isSpecial(storedName) && name != storedName)
        return QStringLiteral("不能修改该操作员的姓名");
    if (isNew || name != storedName) {
        // Login and rights find an operator by name: two rows of one name would be ambiguous.
        try {
            // Checked only when the name is new or changed, so saving an unchanged row does not
            // find itself.
            if (Sql::scalar(QStringLiteral("SELECT COUNT(*) FROM OP_TAB WHERE XM = ?"), {name}).toInt() > 0)
                return QStringLiteral("操作员姓名不能为空或重复");
        } catch (const DbError& e) {
            return e.text();
        }
    }
    operators->setValue(row, QStringLiteral("XM"), name);
    operators->setValue(row, QStringLiteral("BZ"), edit.remark);
    if (!edit.password.isEmpty())
        operators->setValue(row, QStringLiteral("PW"), PasswordHash::make(edit.password));
    try {
        // Rights are found by name: a renamed operator keeps its rights, and a name taken
        // anew starts with none, never with what an earlier operator of that name held.
        Transaction tx(operators->database());
        // Rename: the rights are read under the old name, its rows removed, and rewritten under
        // the new name with the row's QYBH as branch.
        if (!isNew && name != storedName) {
            const QList<int> held = rightsOf(storedName);
            ChangeMarks::remove(operators->database(), QStringLiteral("RIGHT_TAB"), QStringLiteral("OPXM = ?"),
                                {storedName});
            saveRights(name, operators->value(row, QStringLiteral("QYBH")).toInt(), held);
        } else if (isNew) {
            // A new operator starts with no rights: rows left under that name by an earlier
            // operator are removed.
            ChangeMarks::remove(operators->database(), QStringLiteral("RIGHT_TAB"), QStringLiteral("OPXM = ?"), {name});
        }
        operators->post(row);
        // The log carries the old name (empty for a new row) and the new one, with a mark when the
        // password changed.
        OperationLog::record(operators->database(),
                             {OperationLog::operators(), {}, {}, storedName,
                              name + (edit.password.isEmpty() ? QString() : QStringLiteral("（改密码）"))});
        tx.commit();
    } catch (const DbError& e) {
        return e.text();
    }
    return QString();
}

bool removeOperator(TableObject* operators, int row)
{
    // Rows out of range and the two special operators return false before any write.
    if (row < 0 || row >= operators->rowCount())
        return false;
    if (isSpecial(operators->value(row, QStringLiteral("XM")).toString()))
        return false;
    const QString name = operators->value(row, QStringLiteral("XM")).toString();
    Transaction tx(operators->database());
    // Logged before the delete, in the same transaction.
    OperationLog::record(operators->database(), {OperationLog::operators(), {}, {}, name, QStringLiteral("删除")});
    operators->remove(row);
    tx.commit();
    return true;
}

bool mayEdit(const QString& currentOperator, const QString& selected)
{
    // Only the shop administrator selecting the head office administrator is refused; every other
    // pair is allowed.
    return !(currentOperator == Session::shopAdministrator() && selected == Session::headOfficeAdministrator());
}

} // namespace OperatorService
