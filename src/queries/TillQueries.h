#pragma once

#include "data/PagedRows.h"
#include "queries/QueryCriteria.h"
#include "queries/QueryResult.h"

#include <QSqlDatabase>

// What the till's own receipts say: the receipt list with its payment split and lines, the
// totals per cashier and the sales per shop assistant. This shop's database only.
class TillQueries
{
public:
    explicit TillQueries(const QSqlDatabase& db);

    // LB, DJH, SYSJ, JYJE, ZK, SKJE, ZLJE, HYKH, XJ, HYK, XFQ, MD, YHK, HYKXJ in time order.
    QueryResult queryReceipts(const ReceiptCriteria& criteria) const;
    PagedRows::Statement receiptsStatement(const ReceiptCriteria& criteria) const; // the same, to page
    // TXM, MC, SBMC, XHMC, DJ, ZK, SL, JE of one receipt, in the order rung up.
    QueryResult queryReceiptLines(const QString& receiptNumber) const;
    // Per cashier: SYY, XJ, HYK, HYKXJ, CKJE, XFQ, MD, YHK. Each receipt and each deposit of
    // the range once; a return counts against its cashier's figures.
    QueryResult queryCashierTotals(const DateRange& range) const;
    // Per shop assistant: GH, DGY, XSSL, XSJE; returns count against the sales.
    QueryResult queryAssistantSales(const AssistantCriteria& criteria) const;
    // The lines behind one assistant's figures (every assistant's when empty):
    // MC, DJ, ZK, SL, JE, RQ, DJH, LB, DGY.
    QueryResult queryAssistantLines(const AssistantCriteria& criteria, const QString& assistant) const;
    PagedRows::Statement assistantLinesStatement(const AssistantCriteria& criteria, const QString& assistant) const;

private:
    QString assistantFilter(const AssistantCriteria& criteria, QVariantList& binds) const;
    QSqlDatabase m_db;
};
