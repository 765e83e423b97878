/*
 * Operator settings: a one-column grid of operator names from the data module's TB_OP table beside
 * a panel with one check box per right, and buttons to add, delete and edit operators and to save
 * rights. Moving to a row loads that operator's rights into the boxes, and a special operator's
 * boxes are disabled. Adding and editing share one operator editor whose saver writes the row, and
 * cancelling it restores or drops the row. Rights are saved only for an operator row that is
 * already stored.
 */
#include "app/forms/CaoZuoYuanSZUnit.h"

#include "app/OperatorService.h"
#include "app/forms/FormHelpers.h"
#include "app/forms/OPUnit.h"
#include "app/forms/RightsTags.h"
#include "common/Session.h"
#include "common/forms/ErrorDisplay.h"
#include "common/forms/MessageBox.h"
#include "data/ChangeMarks.h"
#include "data/DbError.h"
#include "data/Rights.h"
#include "data/Sequences.h"
#include "data/XTGJDMUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

using namespace FormHelpers;

namespace {

// The grid shows one read-only column, "姓名".
class OperatorColumn : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Every horizontal header reads 姓名. Only the XM column is left visible, so the grid shows that
    // single caption.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QStringLiteral("姓名");
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
    // Names cannot be typed into the grid. They change only through the operator editor.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QIdentityProxyModel::flags(index) & ~Qt::ItemIsEditable;
    }
};

} // namespace

TCaoZuoYuanSZForm::TCaoZuoYuanSZForm(TXTGJDM* dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TCaoZuoYuanSZForm"));
    setWindowTitle(QStringLiteral("操作员设置"));

    m_operatorGrid = named(new QTableView, "DBGrid1");
    auto* proxy = new OperatorColumn(this);
    proxy->setSourceModel(operators());
    m_operatorGrid->setModel(proxy);
    m_operatorGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_operatorGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_operatorGrid->verticalHeader()->hide();
    m_operatorGrid->horizontalHeader()->setStretchLastSection(true);
    m_operatorGrid->setMinimumWidth(170);
    // Hides every column except XM. For example, with four fields and XM at index 1, columns 0, 2
    // and 3 are hidden.
    const int nameColumn = operators()->fieldIndex(QStringLiteral("XM"));
    for (int c = 0; c < operators()->columnCount(); ++c)
        m_operatorGrid->setColumnHidden(c, c != nameColumn);

    auto* panel = named(new QGroupBox, "Panel1");
    auto* boxes = new QGridLayout(panel);
    constexpr int columns = 4;
    // Rights are numbered from 1 and placed four to a row, so right 6 goes to row (6-1)/4 = 1,
    // column (6-1)%4 = 1.
    for (int right = 1; right <= Rights::Count; ++right) {
        auto* box = new QCheckBox(Rights::caption(right));
        box->setObjectName(QStringLiteral("CheckBox%1").arg(right));
        // The right's number is kept on the box. onOperatorSelected and onSaveRights read it back,
        // so the order of m_boxes does not matter.
        RightsTags::setTag(box, right);
        boxes->addWidget(box, (right - 1) / columns, (right - 1) % columns);
        m_boxes << box;
    }

    const std::pair<const char*, const char*> captions[] = {
        {"Button1", "新增"},   {"Button2", "删除"}, {"Button3", "修改"}, {"Button4", "全选"},
        {"Button5", "全不选"}, {"Button6", "保存"}, {"Button7", "取消"}};
    auto* buttons = new QHBoxLayout;
    QList<QPushButton*> b;
    for (const auto& [name, caption] : captions) {
        b << button(name, caption);
        buttons->addWidget(b.last());
    }
    // These connections follow the order of captions: b[0] is 新增 and b[6] is 取消. Reordering that
    // table means changing these lines too.
    connect(b[0], &QPushButton::clicked, this, &TCaoZuoYuanSZForm::onAdd);
    connect(b[1], &QPushButton::clicked, this, &TCaoZuoYuanSZForm::onDelete);
    connect(b[2], &QPushButton::clicked, this, &TCaoZuoYuanSZForm::onEdit);
    connect(b[3], &QPushButton::clicked, this, &TCaoZuoYuanSZForm::onSelectAll);
    connect(b[4], &QPushButton::clicked, this, &TCaoZuoYuanSZForm::onSelectNone);
    connect(b[5], &QPushButton::clicked, this, &TCaoZuoYuanSZForm::onSaveRights);
    connect(b[6], &QPushButton::clicked, this, &TCaoZuoYuanSZForm::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(m_operatorGrid, 1);
    top->addWidget(panel, 4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // Moving the current row, by click or keyboard, reloads the rights panel for the operator now
    // selected.
    connect(m_operatorGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TCaoZuoYuanSZForm::onOperatorSelected);
}

TableObject* TCaoZuoYuanSZForm::operators() const
{
    return m_dm->TB_OP();
}

TOPForm* TCaoZuoYuanSZForm::editor()
{
    // The editor is made on first use and kept as a child of this dialog, so every later add or
    // edit reuses the same one.
    if (!m_editor)
        m_editor = new TOPForm(this);
    return m_editor;
}

void TCaoZuoYuanSZForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring a minimized window is no new showing: what was typed stays.
    if (!event->spontaneous())
        FormShow();
}

void TCaoZuoYuanSZForm::FormShow()
{
    // Clears any filter and reloads the operators first. If that fails, the error is shown and no
    // row is selected.
    if (!ErrorDisplay::run(this, [this] {
            operators()->setFilter(QString());
            operators()->select();
        }))
        return;
    selectRow(0);
}

int TCaoZuoYuanSZForm::currentRow() const
{
    return m_operatorGrid->currentIndex().row();
}

void TCaoZuoYuanSZForm::selectRow(int row)
{
    // An empty table (rowCount 0) or an out-of-range row leaves the current selection as it was.
    if (row < 0 || row >= operators()->rowCount())
        return;
    const int nameColumn = operators()->fieldIndex(QStringLiteral("XM"));
    m_operatorGrid->setCurrentIndex(m_operatorGrid->model()->index(row, nameColumn));
    // Called directly because currentRowChanged fires only when the row actually changes.
    // Selecting the same row again still refreshes the boxes.
    onOperatorSelected();
}

void TCaoZuoYuanSZForm::onOperatorSelected()
{
    const QVariant name = operators()->value(currentRow(), QStringLiteral("XM"));
    // A null name leaves the boxes showing what they showed before.
    if (name.isNull())
        return;
    QList<int> rights;
    if (!ErrorDisplay::run(this, [&] { rights = OperatorService::rightsOf(name.toString()); }))
        return;
    // A special operator's rights are still shown, but the boxes are disabled so they cannot be
    // changed here.
    const bool special = OperatorService::isSpecial(name.toString());
    for (QCheckBox* box : m_boxes) {
        box->setEnabled(!special);
        box->setChecked(rights.contains(RightsTags::tag(box)));
    }
}

bool TCaoZuoYuanSZForm::editRow(int row)
{
    TableObject* ops = operators();
    const QString name = ops->value(row, QStringLiteral("XM")).toString();
    TOPForm* dialog = editor();
    // The third argument is true only for a stored operator that is special. A newly appended row
    // never counts as special.
    dialog->setOperator(name, ops->value(row, QStringLiteral("BZ")).toString(),
                        !ops->isNew(row) && OperatorService::isSpecial(name));
    // The saver captures the row index, so it writes to the row being edited. It is cleared after
    // exec so that no later showing writes to this row.
    dialog->setSaver([ops, row](const OperatorService::OperatorEdit& edit) {
        return OperatorService::saveOperator(ops, row, edit);
    });
    const bool saved = dialog->exec() == QDialog::Accepted;
    dialog->setSaver({});
    if (!saved) {
        ops->cancel(row); // a new row is dropped, a changed one gets its stored values back
        return false;
    }
    // The operator on duty renamed: what is recorded from now on carries the new name.
    const QString renamed = ops->value(row, QStringLiteral("XM")).toString();
    // Compares against the name from before the edit. An empty old name, as on a new row, never
    // changes the session.
    if (!name.isEmpty() && name == Session::instance().operatorName() && renamed != name)
        Session::instance().setOperatorName(renamed);
    return true;
}

void TCaoZuoYuanSZForm::onAdd()
{
    TableObject* ops = operators();
    int row = -1;
    if (!ErrorDisplay::run(this, [&] {
            row = ops->append();
            // A new operator gets this database's own branch number in QYBH. onSaveRights later
            // passes that value along with the rights.
            ops->setValue(row, QStringLiteral("QYBH"), ChangeMarks::ownBranch(ops->database()));
        }))
        return;
    selectRow(row);
    // If the editor saved, the row is selected again so its rights load. If it was cancelled, the
    // appended row is gone and the first row is selected.
    if (editRow(row))
        selectRow(row);
    else
        selectRow(0);
}

void TCaoZuoYuanSZForm::onDelete()
{
    const int row = currentRow();
    bool removed = false;
    // Nothing is reselected when removal threw or returned false.
    if (!ErrorDisplay::run(this, [&] { removed = OperatorService::removeOperator(operators(), row); }) || !removed)
        return;
    // Keeps the same position, or moves to the new last row. For example, deleting row 4 of 5
    // leaves 4 rows and selects row 3; deleting the only operator gives -1, which selectRow
    // ignores.
    selectRow(qMin(row, operators()->rowCount() - 1));
}

void TCaoZuoYuanSZForm::onEdit()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const QString selected = operators()->value(row, QStringLiteral("XM")).toString();
    // OperatorService decides whether the operator on duty may edit the selected one. If not, the
    // editor is not opened.
    if (!OperatorService::mayEdit(Session::instance().operatorName(), selected))
        return;
    editRow(row);
    // Selecting the row again reloads the boxes after the edit, possibly under the new name.
    selectRow(row);
}

void TCaoZuoYuanSZForm::onSelectAll()
{
    // Only the boxes change, disabled ones included. Nothing is stored until 保存.
    for (QCheckBox* box : m_boxes)
        box->setChecked(true);
}

void TCaoZuoYuanSZForm::onSelectNone()
{
    for (QCheckBox* box : m_boxes)
        box->setChecked(false);
}

void TCaoZuoYuanSZForm::onSaveRights()
{
    const int row = currentRow();
    const QVariant name = operators()->value(row, QStringLiteral("XM"));
    // A missing row, or a new row not yet stored, has no operator to attach rights to, so nothing
    // is saved.
    if (row < 0 || name.isNull() || operators()->isNew(row))
        return;
    QList<int> rights;
    for (QCheckBox* box : m_boxes) {
        if (box->isChecked())
            rights << RightsTags::tag(box);
    }
    // Stores the tag numbers of the checked boxes, together with the row's QYBH branch number, for
    // this operator's name.
    if (!ErrorDisplay::run(this, [&] {
            OperatorService::saveRights(name.toString(), operators()->value(row, QStringLiteral("QYBH")).toInt(),
                                        rights);
        }))
        return;
    // The success message appears only when saveRights returned without throwing.
    MessageBox::info(this, QStringLiteral("保存权限成功"));
}
