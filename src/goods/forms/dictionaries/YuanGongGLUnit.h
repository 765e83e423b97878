#pragma once

#include "goods/forms/FormSupport.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QPushButton;
class QTableView;
class RowsModel;
class TBaseInfoDM;
class TableObject;

// "员工管理": the staff list, an edit panel for the current staff member, and the
// member-card commissions earned by that staff member.
class TYuanGongGLForm : public QWidget
{
    Q_OBJECT

public:
    explicit TYuanGongGLForm(TBaseInfoDM* dm, QWidget* parent = nullptr);

    int currentRow() const;
    RowsModel* commissions() const { return m_commissions; }

    void FormShow();
    void onAdd();    // 新增
    void onSave();   // 保存
    void onDelete(); // 删除
    void onExit();   // 退出
    void showCurrentStaff();

protected:
    void showEvent(QShowEvent* event) override;
    // A typed staff member is not dropped without a question.
    void closeEvent(QCloseEvent* event) override;

private:
    void currentRowChanged(const QModelIndex& current, const QModelIndex& previous);
    bool saveRow(int row);

    TBaseInfoDM* m_dm;
    TableObject* m_table;
    ColumnProxy* m_proxy;
    QTableView* m_list;
    QTableView* m_commissionGrid;
    RowsModel* m_commissions;
    QComboBox* m_sex;
    QDateEdit* m_birthday;
    RecordPanel m_fields;
    bool m_loading = false;
};
