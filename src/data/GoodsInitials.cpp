/*
 * Keeps PYM equal to the pinyin initials of MC, either in a column-and-value list about to be
 * written or in a row of a goods table object.
 */
#include "data/GoodsInitials.h"

#include "common/PinyinInitials.h"
#include "data/TableObject.h"

namespace GoodsInitials {

namespace {
const QString Name = QStringLiteral("MC");
}

const QString& column()
{
    static const QString name = QStringLiteral("PYM");
    return name;
}

QString of(const QVariant& name)
{
    return PinyinInitials::of(name.toString());
}

void complete(QStringList& columns, QVariantList& values)
{
    // Nothing is done when MC is absent or has no value at its position.
    const qsizetype name = columns.indexOf(Name);
    if (name < 0 || name >= values.size())
        return;
    const QString initials = of(values.at(name));
    const qsizetype at = columns.indexOf(column());
    // An existing PYM is overwritten; otherwise column and value are appended together so
    // positions stay aligned.
    if (at >= 0 && at < values.size()) {
        values[at] = initials;
        return;
    }
    columns << column();
    values << initials;
}

void complete(TableObject* goods, int row)
{
    const QVariant stored = goods->value(row, column());
    const QString initials = of(goods->value(row, Name));
    // Writes only when the stored initials are missing or stale.
    if (stored.isNull() || stored.toString() != initials)
        goods->setValue(row, column(), initials);
}

} // namespace GoodsInitials
