/*
 * Arranges a source model's rows by size and colour name. rebuild reads every source row into the
 * size and colour lists, in first-seen order, and into m_cells, which holds each colour and size's
 * source rows. Cell values and totals are summed from the source's quantity column each time they
 * are asked for, so only a change of names needs a rebuild. onSourceChanged checks for that and
 * otherwise just repaints. Edits go back to the single source row behind a cell.
 */
#include "goods/SizeColourGrid.h"

#include "common/TextFormat.h"

#include <tuple>

SizeColourGrid::SizeColourGrid(QObject* parent) : QAbstractTableModel(parent) {}

QString SizeColourGrid::noColourCaption()
{
    return QStringLiteral("无色标");
}

void SizeColourGrid::setSource(QAbstractItemModel* source, Columns columns)
{
    // The old source's connections are dropped first, so a replaced source no longer rebuilds this
    // grid.
    for (const QMetaObject::Connection& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_source = source;
    m_columns = columns;
    if (source) {
        // Any change of the rows may add or remove a size or a colour: the grid is rebuilt.
        // A changed quantity only repaints.
        m_connections << connect(source, &QAbstractItemModel::modelReset, this, &SizeColourGrid::rebuild)
                      << connect(source, &QAbstractItemModel::rowsInserted, this, &SizeColourGrid::rebuild)
                      << connect(source, &QAbstractItemModel::rowsRemoved, this, &SizeColourGrid::rebuild)
                      << connect(source, &QAbstractItemModel::layoutChanged, this, &SizeColourGrid::rebuild)
                      << connect(source, &QAbstractItemModel::dataChanged, this, &SizeColourGrid::onSourceChanged);
    }
    // The grid is built at once, also for a null source, which leaves it empty.
    rebuild();
}

void SizeColourGrid::onSourceChanged()
{
    // A size or colour name typed over in the source moves the row to another cell.
    QStringList sizes;
    QStringList colours;
    // Names are gathered as rebuild gathers them: rows without a size are skipped and a missing
    // colour takes its caption. The lists therefore compare equal when no name was added, dropped
    // or reordered.
    for (int r = 0; m_source && r < m_source->rowCount(); ++r) {
        const QString size = m_source->index(r, m_columns.size).data().toString();
        const QString colour = m_source->index(r, m_columns.colour).data().toString();
        if (size.isEmpty())
            continue;
        if (!sizes.contains(size))
            sizes << size;
        if (!colours.contains(colour.isEmpty() ? noColourCaption() : colour))
            colours << (colour.isEmpty() ? noColourCaption() : colour);
    }
    if (sizes != m_sizes || colours != m_colours) {
        rebuild();
        return;
    }
    // Every total depends on the quantities, so the whole grid is repainted, not just the changed
    // cell.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void SizeColourGrid::rebuild()
{
    beginResetModel();
    m_sizes.clear();
    m_colours.clear();
    m_cells.clear();
    const int rows = m_source ? m_source->rowCount() : 0;
    // Cells are filled only after all names are known, since the grid's size is not fixed until
    // then.
    QList<std::tuple<int, int, int>> placed; // (colour, size, source row)
    for (int r = 0; r < rows; ++r) {
        const QString size = m_source->index(r, m_columns.size).data().toString();
        QString colour = m_source->index(r, m_columns.colour).data().toString();
        // A row still without its model name (just added in the catalogue) has no column yet.
        if (size.isEmpty())
            continue;
        if (colour.isEmpty())
            colour = noColourCaption();
        if (!m_sizes.contains(size))
            m_sizes << size;
        if (!m_colours.contains(colour))
            m_colours << colour;
        // For example, rows (S, red), (M, red) and (S, empty) give sizes [S, M] and colours [red,
        // 无色标]. Red/S holds row 0, red/M holds row 1, and 无色标/S holds row 2.
        placed << std::make_tuple(int(m_colours.indexOf(colour)), int(m_sizes.indexOf(size)), r);
    }
    // Every colour × size cell exists, empty where the goods lacks that combination.
    m_cells = QList<QList<QList<int>>>(m_colours.size(), QList<QList<int>>(m_sizes.size()));
    for (const auto& [colour, size, row] : placed)
        m_cells[colour][size] << row;
    endResetModel();
}

const QList<int>& SizeColourGrid::rowsOf(int colour, int size) const
{
    // There is no range check, so callers pass positions inside the colour and size lists.
    return m_cells.at(colour).at(size);
}

QModelIndex SizeColourGrid::cell(const QString& size, const QString& colour) const
{
    const int c = m_sizes.indexOf(size);
    // An empty colour is looked up by its caption, as rebuild stored it.
    const int r = m_colours.indexOf(colour.isEmpty() ? noColourCaption() : colour);
    return c < 0 || r < 0 ? QModelIndex() : index(r, c);
}

bool SizeColourGrid::isQuantityCell(const QModelIndex& index) const
{
    return index.isValid() && index.row() < m_colours.size() && index.column() < m_sizes.size() &&
           !rowsOf(index.row(), index.column()).isEmpty();
}

double SizeColourGrid::quantityAt(int sourceRow) const
{
    // The source's display value is read as a number, so text that is not one counts as 0.
    return m_source->index(sourceRow, m_columns.quantity).data().toDouble();
}

double SizeColourGrid::rowSum(int colour) const
{
    double sum = 0;
    for (int s = 0; s < m_sizes.size(); ++s)
        for (int r : rowsOf(colour, s))
            sum += quantityAt(r);
    return sum;
}

double SizeColourGrid::columnSum(int size) const
{
    double sum = 0;
    for (int c = 0; c < m_colours.size(); ++c)
        for (int r : rowsOf(c, size))
            sum += quantityAt(r);
    return sum;
}

double SizeColourGrid::total() const
{
    double sum = 0;
    for (int c = 0; c < m_colours.size(); ++c)
        sum += rowSum(c);
    return sum;
}

int SizeColourGrid::rowCount(const QModelIndex& parent) const
{
    // One extra row holds the 合计 totals. There are no rows at all when no colour is listed, which
    // happens exactly when no size is.
    return parent.isValid() || m_colours.isEmpty() ? 0 : int(m_colours.size()) + 1;
}

int SizeColourGrid::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || m_sizes.isEmpty() ? 0 : int(m_sizes.size()) + 1;
}

QVariant SizeColourGrid::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_source)
        return QVariant();
    // The last row and column are the totals, at positions equal to the colour count and the size
    // count.
    const bool totalRow = index.row() == m_colours.size();
    const bool totalColumn = index.column() == m_sizes.size();
    // Every cell, totals included, is right-aligned.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    double value = 0;
    if (totalRow && totalColumn)
        value = total();
    else if (totalRow)
        value = columnSum(index.column());
    else if (totalColumn)
        value = rowSum(index.row());
    else {
        // A cell holding two source rows shows their sum. For example, two red/S rows of 2 and 3
        // show 5.
        const QList<int>& rows = rowsOf(index.row(), index.column());
        if (rows.isEmpty())
            return QVariant();
        for (int r : rows)
            value += quantityAt(r);
    }
    // Text in both roles: the cell's editor is a plain line edit, and what is typed goes to
    // the source as typed, to be accepted or refused by its own rule.
    return TextFormat::amountText(value);
}

QVariant SizeColourGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QStringList& names = orientation == Qt::Horizontal ? m_sizes : m_colours;
    // The section just past the names carries the totals' heading. Any later section gives an
    // empty name.
    if (section == names.size())
        return QStringLiteral("合计");
    return names.value(section);
}

Qt::ItemFlags SizeColourGrid::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Totals can be selected but never edited.
    if (index.row() == m_colours.size() || index.column() == m_sizes.size())
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const QList<int>& rows = rowsOf(index.row(), index.column());
    if (rows.isEmpty())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A combination held twice has no one row to take a typed figure.
    if (rows.size() == 1 && (m_source->flags(m_source->index(rows.first(), m_columns.quantity)) & Qt::ItemIsEditable))
        f |= Qt::ItemIsEditable;
    return f;
}

bool SizeColourGrid::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // flags() allows an edit only for a cell backed by exactly one row, so first() is that row.
    // The source accepts or refuses the value, and any dataChanged it sends repaints this grid.
    const int row = rowsOf(index.row(), index.column()).first();
    return m_source->setData(m_source->index(row, m_columns.quantity), value, Qt::EditRole);
}
