#include "cashier/ShangPinCXDMUnit.h"

#include "common/PinyinInitials.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "goods/GoodsCode.h"
#include "goods/StockLedger.h"

TShangPinCXDM::TShangPinCXDM(QObject* parent, const QString& connection)
    : QObject(parent), m_connection(connection),
      m_models(new TableObject(QStringLiteral("TB_XHKCMX"), this, connection))
{
    setObjectName(QStringLiteral("TShangPinCXDM"));
}

CategoryNode TShangPinCXDM::loadTree() const
{
    return CategoryTree::load(QSqlDatabase::database(m_connection, false));
}

QVector<GoodsListRow> TShangPinCXDM::list(const QString& where, const QVariant& bind) const
{
    QSqlQuery q = Sql::exec(QSqlDatabase::database(m_connection, false),
                            QStringLiteral("SELECT BH, MC, KC, GG, YSC FROM SP_INFO WHERE ") + where +
                                QStringLiteral(" ORDER BY rowid"),
                            {bind});
    QVector<GoodsListRow> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toString(),
                     q.value(4).toDouble()});
    return rows;
}

QVector<GoodsListRow> TShangPinCXDM::goodsOfCategory(int category) const
{
    return list(QStringLiteral("LBBH = ?"), category);
}

QVector<GoodsListRow> TShangPinCXDM::goodsByCode(const QString& code) const
{
    const std::optional<QString> number = GoodsCode::goodsNumber(QSqlDatabase::database(m_connection, false), code);
    if (!number)
        return {};
    return list(QStringLiteral("BH = ?"), *number);
}

void TShangPinCXDM::postModelRow(int row)
{
    const QSqlDatabase db = m_models->database();
    Transaction tx(db);
    StockLedger(db).correctModel(m_models->value(row, QStringLiteral("SPBH")).toString(),
                                 m_models->value(row, QStringLiteral("XHBH")),
                                 m_models->value(row, QStringLiteral("KC")).toDouble());
    // The row's own write carries the other columns typed and the figure the ledger wrote.
    m_models->post(row);
    tx.commit();
}

void TShangPinCXDM::showModelsOf(const QString& goodsNumber)
{
    m_models->setFilter(QStringLiteral("SPBH = ?"), {goodsNumber});
    m_models->select();
}

QVector<GoodsListRow> TShangPinCXDM::search(const QString& typed, SearchBy by) const
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    // Matched here rather than in SQL: the initials are not stored, and a shop's catalogue
    // of a few thousand goods is read in a moment.
    QSqlQuery q = Sql::exec(QSqlDatabase::database(m_connection, false),
                            QStringLiteral("SELECT BH, MC, KC, GG, YSC, TXM FROM SP_INFO ORDER BY rowid"));
    QVector<GoodsListRow> exact, partial;
    const bool any = by == SearchBy::Any;
    while (q.next()) {
        const QString number = q.value(0).toString();
        const QString name = q.value(1).toString();
        const QString barcode = q.value(5).toString();
        const bool isExact = ((any || by == SearchBy::Number) && number == text) ||
                             ((any || by == SearchBy::Barcode) && !barcode.isEmpty() && barcode == text);
        const bool isPartial = ((any || by == SearchBy::Number) && number.startsWith(text, Qt::CaseInsensitive)) ||
                               ((any || by == SearchBy::Barcode) && barcode.startsWith(text)) ||
                               ((any || by == SearchBy::Name) &&
                                (name.contains(text, Qt::CaseInsensitive) || PinyinInitials::matches(name, text)));
        if (!isExact && !isPartial)
            continue;
        const GoodsListRow row{number, name, q.value(2).toDouble(), q.value(3).toString(), q.value(4).toDouble()};
        (isExact ? exact : partial).append(row);
    }
    return exact + partial;
}
