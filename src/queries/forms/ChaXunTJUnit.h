#pragma once

#include "common/forms/GridFilter.h"

#include <QPointer>
#include <QTableView>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTableWidget;

// "查询窗口": conditions on the columns of the grid of the window that opened it, applied
// to that grid's rows: on the full result ("从新查询") or on what it shows now
// ("上次结果中查询").
class TChaXunTJForm : public QWidget
{
    Q_OBJECT

public:
    explicit TChaXunTJForm(QWidget* parent = nullptr);

    // Shows the window for grid (a view over a GridFilter); the conditions added for the
    // same grid before are kept.
    void openFor(QTableView* grid);
    QTableView* target() const { return m_target; }
    const QList<GridFilter::Condition>& addedConditions() const { return m_added; }

    void onAddCondition();        // 添加
    void onRemoveAllConditions(); // 全部
    void onRemoveCondition();     // 删除
    void onApply();               // 确定
    void onQuit();                // 退出

private:
    void fillFields();

    QTableWidget* m_conditionGrid;
    QComboBox* m_field;
    QComboBox* m_operator;
    QLineEdit* m_value;
    QListWidget* m_list;
    QRadioButton* m_fresh;
    QRadioButton* m_narrow;
    QPointer<QTableView> m_target;
    QList<GridFilter::Condition> m_added;
};
