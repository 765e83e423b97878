#include "cashier/ShangPinCXDMUnit.h"

#include "data/CaselessPattern.h"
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

QVector<GoodsListRow> TShangPinCXDM::list(const QString& where, const QVariantList& binds, const QString& order) const
{
    QSqlQuery q = Sql::exec(QSqlDatabase::database(m_connection, false),
                            QStringLiteral("SELECT BH, MC, KC, GG, YSC FROM SP_INFO WHERE ") + where +
                                QStringLiteral(" ORDER BY ") + order,
                            binds);
    QVector<GoodsListRow> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toString(),
                     q.value(4).toDouble()});
    return rows;
}

QVector<GoodsListRow> TShangPinCXDM::goodsOfCategory(int category) const
{
    return list(QStringLiteral("LBBH = ?"), {category});
}

QVector<GoodsListRow> TShangPinCXDM::goodsByCode(const QString& code) const
{
    const std::optional<QString> number = GoodsCode::goodsNumber(QSqlDatabase::database(m_connection, false), code);
    if (!number)
        return {};
    return list(QStringLiteral("BH = ?"), {*number});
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
    const bool any = by == SearchBy::Any;
    QStringList exact, partial;
    QVariantList exactBinds, partialBinds;
    if (any || by == SearchBy::Number) {
        exact << QStringLiteral("BH = ?");
        exactBinds << text;
        partial << QStringLiteral("BH GLOB ?");
        partialBinds << CaselessPattern::of(text) + QLatin1Char('*');
    }
    if (any || by == SearchBy::Barcode) {
        exact << QStringLiteral("TXM = ?");
        exactBinds << text;
        partial << QStringLiteral("TXM GLOB ?");
        partialBinds << CaselessPattern::literal(text) + QLatin1Char('*');
    }
    if (any || by == SearchBy::Name) {
        partial << QStringLiteral("MC GLOB ?") << QStringLiteral("instr(PYM, ?) > 0");
        partialBinds << QLatin1Char('*') + CaselessPattern::of(text) + QLatin1Char('*') << text.toLower();
    }
    // Exact numbers and barcodes first, then the rest, each in the order the goods were made.
    const QString isExact = QLatin1Char('(') + exact.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    const QString matches = exact.isEmpty() ? partial.join(QStringLiteral(" OR "))
                                            : isExact + QStringLiteral(" OR ") + partial.join(QStringLiteral(" OR "));
    const QString order = exact.isEmpty() ? QStringLiteral("rowid")
                                          : QStringLiteral("CASE WHEN ") + isExact + QStringLiteral(" THEN 0 ELSE 1 END, rowid");
    return list(matches, exactBinds + partialBinds + exactBinds, order);
}
