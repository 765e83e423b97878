/*
 * Implements a three-column table model of model name, colour and quantity. Its rows come from
 * pure virtual accessors that a subclass supplies, and only the quantity column can be edited.
 * setData parses the typed text and accepts only whole numbers within a bound, and not below zero
 * where the rule forbids that. A refused entry emits refused with the rule's text and leaves the
 * row unchanged. attach connects refused to a message box in a window, and dataChanged to a line
 * edit that shows the running sum.
 */
#include "goods/forms/ModelQuantityGrid.h"

#include "common/TextFormat.h"
#include "common/forms/MessageBox.h"

#include <QLineEdit>

#include <cmath>

ModelQuantityGrid::ModelQuantityGrid(Rule rule, QObject* parent) : QAbstractTableModel(parent), m_rule(std::move(rule))
{
}

int ModelQuantityGrid::sum() const
{
    int total = 0;
    // An empty grid sums to 0.
    for (int r = 0; r < size(); ++r)
        total += quantity(r);
    return total;
}

void ModelQuantityGrid::attach(QWidget* window, QLineEdit* total)
{
    connect(this, &ModelQuantityGrid::refused, window,
            [window](const QString& text) { MessageBox::info(window, text); });
    // The connection's context object is total, so the connection ends when that line edit is
    // destroyed.
    connect(this, &QAbstractItemModel::dataChanged, total, [this, total] { total->setText(QString::number(sum())); });
}

int ModelQuantityGrid::rowCount(const QModelIndex& parent) const
{
    // A valid parent has no children, as a flat table model requires.
    return parent.isValid() ? 0 : size();
}

int ModelQuantityGrid::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant ModelQuantityGrid::data(const QModelIndex& index, int role) const
{
    // Rows past size(), and roles other than display and edit, give an empty QVariant.
    if (!index.isValid() || index.row() >= size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    switch (index.column()) {
    case 0:
        return modelName(index.row());
    case 1:
        return colourName(index.row());
    // Any column other than 0 and 1, column 2 included, shows the quantity.
    default:
        return quantity(index.row());
    }
}

QVariant ModelQuantityGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0:
        return m_rule.modelCaption;
    case 1:
        return QStringLiteral("色标");
    case 2:
        return QStringLiteral("数量");
    default:
        return QVariant();
    }
}

Qt::ItemFlags ModelQuantityGrid::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == 2)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModelQuantityGrid::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || index.column() != 2 || index.row() >= size())
        return false;
    const QString text = value.toString().trimmed();
    // An emptied cell is zero.
    const std::optional<double> n = TextFormat::parseNumber(text.isEmpty() ? QStringLiteral("0") : text);
    // Refuses unparsable text, fractions such as 2.5 (floor gives 2, which differs), magnitudes
    // over 1e9, which keeps the int cast below 2^31, and negatives when the rule forbids them.
    if (!n || std::floor(*n) != *n || std::fabs(*n) > 1e9 || (!m_rule.negativeAllowed && *n < 0)) {
        // The rule's %1 receives the trimmed text as typed.
        Q_EMIT refused(m_rule.refusal.arg(text));
        return false;
    }
    setQuantity(index.row(), static_cast<int>(*n));
    // Signalling only the changed cell is enough to refresh the total connected in attach.
    Q_EMIT dataChanged(index, index);
    return true;
}
