#pragma once

#include "common/UserError.h"
#include "data/PagedRows.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

// Stocktaking in numbered batches. Each scan stores a count row (PDJL_TAB) and, for goods
// kept per model, one model count per model preset to the book stock (PDMX_TAB), both under
// the scan's line number HH; the counted quantities are written when the count is entered.
// endCount then replaces the book stock by what was counted, in one transaction.
struct CountModel
{
    QVariant modelNo; // XHBH
    QString modelName;
    QString colourName;
    double book = 0;
    int counted = 0; // preset to the book stock
};

struct CountScan
{
    int batch = 0;
    int lineNo = 0; // HH
    QString goodsNo;
    QString goodsName;
    double book = 0;
    bool countedBefore = false; // the goods' mark SFPD when scanned
    QList<CountModel> models;
};

namespace Stocktake {

// The next batch number (OBJ_ID class 10); each opening of the window takes one.
int openBatch(const QSqlDatabase& db);

// Stores the count row and model counts of the goods the code stands for (GoodsCode's rule);
// nothing (and nothing stored) when there is no such goods.
std::optional<CountScan> scan(const QSqlDatabase& db, int batch, const QString& code, const QDateTime& when);

// Writes the counted quantity of a scan and of its models. For goods kept per model the
// count is the sum of the model counts: an empty field takes it, a typed count that differs
// is refused. Throws UserError with the text to show (nothing written).
int enterCount(const QSqlDatabase& db, const CountScan& scan, const QString& countText);
// Writes one model's counted quantity of a scan, as a correction typed after its count, and
// sets the scan's count to the new sum of its models, which it returns. One transaction.
int setModelCount(const QSqlDatabase& db, const CountScan& scan, const CountModel& model);

// Deletes a count row with its model counts.
void removeLine(const QSqlDatabase& db, int batch, int lineNo);
// Deletes every count row and model count of the batch.
void clear(const QSqlDatabase& db, int batch);

// Sets the stock of every goods counted in the batch (and of its models) to the counts and
// marks it counted (a goods kept per model to the sum of its model stocks); rows whose count was never entered change
// nothing, and a goods scanned twice takes its later count. One transaction. Returns the number of count rows applied.
int endCount(const QSqlDatabase& db, int batch);

// The batch's count rows: SPBH, SPMC, PDSL, PDQSL, PDBS ("是"/"否"), PDSJ, then HH.
QVector<QVariantList> batchRows(const QSqlDatabase& db, int batch);

struct CountCriteria
{
    QDate from;
    QDate to; // the whole day is included
    QString batch;
    QString goodsNo;
    QString goodsName;
};
// PC, SPBH, SPMC, PDQSL, PDSL, PDSJ, then HH. Throws UserError for a batch that is not a number.
QVector<QVariantList> counts(const QSqlDatabase& db, const CountCriteria& c);
// The same as stored (PDSL null while never entered), to read a page at a time.
PagedRows::Statement countsStatement(const CountCriteria& c);
// XHMC, SBMC, PDSL, PDQSL of one count row.
QVector<QVariantList> modelCounts(const QSqlDatabase& db, int batch, const QString& goodsNo, int lineNo);

} // namespace Stocktake
