/*
 * Sums an amount column per label over a QueryResult and turns the sums into pie slices, largest
 * first. When a limit is given, the tail is folded into one extra slice.
 */
#include "queries/ChartShares.h"

#include "common/StoredNumber.h"

#include <QHash>
#include <algorithm>

QString ChartShares::otherLabel()
{
    return QStringLiteral("其他");
}

QString ChartShares::unfiledLabel()
{
    return QStringLiteral("未分类");
}

QVector<QPair<QString, double>> ChartShares::shares(const QueryResult& rows, const QString& labelColumn,
                                                    const QString& amountColumn, int maxSlices)
{
    const int label = rows.columnIndex(labelColumn);
    const int amount = rows.columnIndex(amountColumn);
    QHash<QString, double> perLabel;
    QVector<QString> order; // first seen first, so equal amounts keep a steady order
    for (int r = 0; r < rows.size(); ++r) {
        // A missing label column makes every row unfiled. A missing amount column adds zero, so no
        // slice survives the filter below.
        QString name = label >= 0 ? rows.at(r, label).toString() : QString();
        if (name.isEmpty())
            name = unfiledLabel();
        auto it = perLabel.find(name);
        if (it == perLabel.end()) {
            it = perLabel.insert(name, 0.0);
            order << name;
        }
        *it += amount >= 0 ? StoredNumber::read(rows.at(r, amount), 0.0).value_or(0.0) : 0.0;
    }
    QVector<QPair<QString, double>> out;
    out.reserve(order.size());
    for (const QString& name : order) {
        // The filter runs on the summed amount, so a label whose rows come to +5 and -5 is
        // dropped.
        if (perLabel.value(name) > 0)
            out.append({name, perLabel.value(name)});
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // A maxSlices of 0 or less means no limit. With 15 labels and 12 slices, indices 11 to 14 are
    // summed, the first 11 are kept, and the sum becomes the twelfth slice.
    if (maxSlices > 0 && out.size() > maxSlices) {
        double rest = 0;
        for (int i = maxSlices - 1; i < out.size(); ++i)
            rest += out.at(i).second;
        out.resize(maxSlices - 1);
        out.append({otherLabel(), rest});
    }
    return out;
}
