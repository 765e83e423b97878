#pragma once

#include "data/PagedRows.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QVector>

// Reading slips back: slip by slip with their lines and model rows, and line by line
// across slips with goods criteria. Both ends of a date range are included. Criteria left
// empty (and the kind "所有") match everything; the others match exactly.
namespace SlipQueries {

struct SlipCriteria
{
    QDate from;
    QDate to;
    QString kind; // "所有" or empty: both kinds
    QString supplier;
};

struct LineCriteria
{
    QDate from;
    QDate to;
    QString kind;
    QString supplier;
    QString category; // LBMC
    QString goodsNo;
    QString barcode;
    QString goodsName;
};

// DJH, DJLB, GYS, JHRQ, RLR, RLSJ, JE (dates as date text), newest slip last.
QVector<QVariantList> slips(const QSqlDatabase& db, const SlipCriteria& c);
// The same as stored, to read a page at a time.
PagedRows::Statement slipsStatement(const SlipCriteria& c);
// SPBH, SPMC, SL, JHJ, JE, then the line number HH.
QVector<QVariantList> slipLines(const QSqlDatabase& db, const QString& slipNo);
// XHMC, SBMC, SL of one line.
QVector<QVariantList> lineModels(const QSqlDatabase& db, const QString& slipNo, const QString& goodsNo, int lineNo);
// JHRQ, DJLB, BH, TXM, MC, LBMC, DWMC, SL, JHJ, JE, then DJH and HH.
QVector<QVariantList> lines(const QSqlDatabase& db, const LineCriteria& c);
// The same as stored, to read a page at a time.
PagedRows::Statement linesStatement(const LineCriteria& c);

} // namespace SlipQueries
