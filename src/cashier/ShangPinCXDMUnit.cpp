/*
 * Serves the goods lookup window from the connection named at construction: the category tree,
 * goods rows read from SP_INFO by category, by code or by typed text, and an editable TableObject
 * over TB_XHKCMX holding one goods' model rows. Every goods list goes through list(), which pastes
 * a WHERE fragment and an ORDER BY fragment around a fixed column set and binds the values in the
 * order their placeholders appear. The model table is narrowed with showModelsOf before it is
 * edited, and postModelRow then writes the chosen row.
 */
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
    // With open set to false the named connection is returned as it stands, without an attempt to
    // open it.
    return CategoryTree::load(QSqlDatabase::database(m_connection, false));
}

QVector<GoodsListRow> TShangPinCXDM::list(const QString& where, const QVariantList& binds, const QString& order) const
{
    // where and order become part of the SQL text, so only the values in binds are parameters; the
    // columns are read by position in the field order of GoodsListRow.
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
    // A code that GoodsCode cannot resolve yields an empty list rather than an error.
    if (!number)
        return {};
    return list(QStringLiteral("BH = ?"), {*number});
}

void TShangPinCXDM::postModelRow(int row)
{
    const QSqlDatabase db = m_models->database();
    // The ledger's correction and the row's own post share this transaction; if either throws, the
    // commit below is never reached.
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
    // The goods number is bound as a parameter, and select() reloads the table under the new
    // filter.
    m_models->setFilter(QStringLiteral("SPBH = ?"), {goodsNumber});
    m_models->select();
}

QVector<GoodsListRow> TShangPinCXDM::search(const QString& typed, SearchBy by) const
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    // The Number, Barcode and Name blocks below each add their conditions when their mode is
    // chosen, or all three add them for Any.
    const bool any = by == SearchBy::Any;
    // An exact number or barcode also begins with the text: it only decides the order.
    QStringList exact, matches;
    // Two bind lists are kept because the match placeholders sit in the WHERE and the exact ones
    // in the ORDER BY that follows it; they are joined in that order at the end. For example,
    // Number with "ab12" gives "BH GLOB ?" bound to the caseless pattern plus "*", and an order of
    // "CASE WHEN BH = ? THEN 0 ELSE 1 END, rowid" bound to "ab12".
    QVariantList exactBinds, matchBinds;
    const QString caseless = CaselessPattern::of(text);
    if (any || by == SearchBy::Number) {
        exact << QStringLiteral("BH = ?");
        exactBinds << text;
        matches << QStringLiteral("BH GLOB ?");
        matchBinds << caseless + QLatin1Char('*');
    }
    if (any || by == SearchBy::Barcode) {
        exact << QStringLiteral("TXM = ?");
        exactBinds << text;
        matches << QStringLiteral("TXM GLOB ?");
        // Barcodes take CaselessPattern::literal rather than of, so only numbers and names get the
        // caseless pattern.
        matchBinds << CaselessPattern::literal(text) + QLatin1Char('*');
    }
    if (any || by == SearchBy::Name) {
        // Text without cased letters (Chinese, digits) is found by the cheaper plain search.
        if (caseless == CaselessPattern::literal(text)) {
            matches << QStringLiteral("instr(MC, ?) > 0");
            matchBinds << text;
        } else {
            matches << QStringLiteral("MC GLOB ?");
            matchBinds << QLatin1Char('*') + caseless + QLatin1Char('*');
        }
        matches << QStringLiteral("instr(PYM, ?) > 0");
        // The typed text is bound lower-cased for the PYM match.
        matchBinds << text.toLower();
    }
    // Exact numbers and barcodes first, then the rest, each in the order the goods were made.
    const QString order = exact.isEmpty() ? QStringLiteral("rowid")
                                          : QStringLiteral("CASE WHEN ") + exact.join(QStringLiteral(" OR ")) +
                                                QStringLiteral(" THEN 0 ELSE 1 END, rowid");
    // Matched over the index of number, barcode, name and initials; only the goods found are read.
    return list(QStringLiteral("rowid IN (SELECT rowid FROM SP_INFO WHERE ") + matches.join(QStringLiteral(" OR ")) +
                    QLatin1Char(')'),
                matchBinds + exactBinds, order);
}
