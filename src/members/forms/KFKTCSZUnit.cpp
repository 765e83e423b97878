/*
 * An editor for card fees and commissions: a table view over a proxy of the base-info table
 * TB_KFKTC shows six of its columns under captions, and the two mode columns are edited through a
 * combo of commission modes. Each showing reloads the table; save posts every pending edit;
 * closing with pending edits asks whether to save or drop them, and stays open when the save
 * fails.
 */
#include "members/forms/KFKTCSZUnit.h"

#include "common/forms/MessageBox.h"
#include "data/BaseInfoDMUnit.h"
#include "data/TableObject.h"
#include "members/CardVocabulary.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace MemberFormKit;

namespace {

// Parallel to captions: the caption at index i heads the column named shownColumns[i], so adding a
// column needs an entry in both lists. The grid keeps the table's own column order, not this one.
const QStringList shownColumns = {QStringLiteral("KLX"),  QStringLiteral("KF"),     QStringLiteral("SKTCFS"),
                                  QStringLiteral("SKTC"), QStringLiteral("CZTCFS"), QStringLiteral("CZTC")};
const QStringList captions = {QStringLiteral("卡类型"),       QStringLiteral("卡费"),
                              QStringLiteral("售卡提成方式"), QStringLiteral("售卡提成"),
                              QStringLiteral("充值提成方式"), QStringLiteral("充值提成")};

// The fee table's six columns under their captions, the card type read-only.
class FeeColumns : public QSortFilterProxyModel
{
public:
    explicit FeeColumns(TableObject* table, QObject* parent) : QSortFilterProxyModel(parent), m_table(table)
    {
        setSourceModel(table);
    }
    QString columnName(int proxyColumn) const
    {
        // The column is mapped through row 0; with no rows that index is invalid and the name
        // comes back empty.
        const QModelIndex source = mapToSource(index(0, proxyColumn));
        return source.isValid() ? m_table->def().columns.at(source.column()).name : QString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            // With no rows the source column is -1, no caption is looked up and the base header is
            // used.
            const int source = mapToSource(index(0, section)).column();
            const int at = source >= 0 ? shownColumns.indexOf(m_table->def().columns.at(source).name) : -1;
            if (at >= 0)
                return captions.at(at);
        }
        return QSortFilterProxyModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
        // Only the card type column is locked; every other shown column is made editable whatever
        // the table reports.
        if (m_table->def().columns.at(mapToSource(index).column()).name == QLatin1String("KLX"))
            f &= ~Qt::ItemIsEditable;
        else
            f |= Qt::ItemIsEditable;
        return f;
    }

protected:
    // Every column whose name is not in shownColumns is hidden.
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex&) const override
    {
        return shownColumns.contains(m_table->def().columns.at(sourceColumn).name);
    }

private:
    TableObject* m_table;
};

// The commission mode columns pick from the four modes.
class ModeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->addItems(CardVocabulary::commissionModes());
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // On a non-editable combo, a stored text that is not among the modes leaves the first mode
        // selected, and that mode is written back when editing ends.
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }
};

} // namespace

TKFKTCSZForm::TKFKTCSZForm(TBaseInfoDM* dm, QWidget* parent)
    : Window(parent, "TKFKTCSZForm", QStringLiteral("卡费及卡提成")), m_table(dm->TB_KFKTC())
{
    auto* band = titleBand(this, QStringLiteral("卡费及卡提成设置"));
    auto* hint = label(this, "Label2", QStringLiteral("提示：提成方式设定为‘按比例提成’后提成设置为百分比。"));
    auto* proxy = new FeeColumns(m_table, this);
    m_proxy = proxy;
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_proxy);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    auto* delegate = new ModeDelegate(this);
    // Mode columns are found by name, so they get the combo editor wherever the table places them;
    // one delegate, owned by the form, serves both.
    for (int c = 0; c < m_proxy->columnCount(); ++c) {
        const QString name = proxy->columnName(c);
        if (name == QLatin1String("SKTCFS") || name == QLatin1String("CZTCFS"))
            m_grid->setItemDelegateForColumn(c, delegate);
    }
    auto* save = button(this, "Button1", "保存");
    auto* exit = button(this, "Button2", "退出");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(band);
    layout->addWidget(hint);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(640, 320);
    connect(save, &QPushButton::clicked, this, &TKFKTCSZForm::onSave);
    connect(exit, &QPushButton::clicked, this, &TKFKTCSZForm::onExit);
}

void TKFKTCSZForm::FormShow()
{
    guard(this, [this] {
        // The table is reloaded with an empty filter on every showing.
        m_table->setFilter(QString());
        m_table->select();
    });
}

void TKFKTCSZForm::onSave()
{
    // The cell being typed in hands its text over when it loses the focus.
    m_grid->setFocus();
    // A failed post is shown by guard and the edits stay pending.
    guard(this, [this] { m_table->postAll(); });
}

void TKFKTCSZForm::onExit()
{
    close();
}

void TKFKTCSZForm::closeEvent(QCloseEvent* event)
{
    // Edits not saved are dropped with a word, not silently kept for the next showing.
    if (m_table->hasPendingChanges()) {
        if (MessageBox::ask(this, QStringLiteral("卡费及卡提成已修改，保存吗？"))) {
            // When the save fails the close is refused, keeping the window and its edits so they
            // can be corrected.
            if (!guard(this, [this] { m_table->postAll(); })) {
                event->ignore();
                return;
            }
        } else {
            // Dropping the edits means the next showing starts from the stored values.
            m_table->cancelAll();
        }
    }
    event->accept();
}
