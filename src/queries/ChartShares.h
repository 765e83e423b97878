#pragma once

#include "queries/QueryResult.h"

#include <QPair>
#include <QString>
#include <QVector>

// The slices of a share chart: the amount per label over a query's rows, the biggest first,
// at most `slices` of them; when there are more, the smallest are summed into one last slice
// "其他". Labels that are empty count as "未分类"; a label whose amount is not above zero is
// left out, as a pie cannot show it.
namespace ChartShares {

QString otherLabel();       // "其他"
QString unfiledLabel();     // "未分类"
constexpr int slices = 12;  // eleven labels and "其他" read well beside a pie

QVector<QPair<QString, double>> shares(const QueryResult& rows, const QString& labelColumn,
                                       const QString& amountColumn, int maxSlices = slices);

} // namespace ChartShares
