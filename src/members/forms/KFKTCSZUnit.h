#pragma once

#include "members/forms/MemberFormKit.h"

class QTableView;
class TBaseInfoDM;
class TableObject;
class QSortFilterProxyModel;

// "卡费及卡提成": card fee and the issue and deposit commissions of each card type.
class TKFKTCSZForm : public MemberFormKit::Window
{
    Q_OBJECT

public:
    explicit TKFKTCSZForm(TBaseInfoDM* dm, QWidget* parent = nullptr);

    void FormShow() override;
    void onSave(); // 保存
    void onExit(); // 退出

    QTableView* grid() const { return m_grid; }
    TableObject* table() const { return m_table; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TableObject* m_table;
    QSortFilterProxyModel* m_proxy;
    QTableView* m_grid;
};
