#pragma once

#include "goods/forms/FormSupport.h"

#include <QWidget>

class QFormLayout;
class QLabel;
class QPushButton;
class QTableView;
class TBaseInfoDM;
class TableObject;

// The generic dictionary window: a title band, a grid over one table object of the
// reference data module, and "增加", "删除", "保存", "退出". Numbering, change marks and
// tombstones come from the table object. An instance either edits in the grid or keeps
// the grid read-only and adds a panel of edit fields bound to the current row.
class TSPDWSZForm : public QWidget
{
    Q_OBJECT

public:
    explicit TSPDWSZForm(TBaseInfoDM* dm, QWidget* parent = nullptr);

    TableObject* table() const { return m_table; }
    int currentRow() const; // row of the table object, -1 when none

    // Handlers.
    void FormShow();
    void onAdd();            // 增加
    virtual void onDelete(); // 删除
    void onSave();           // 保存
    void onExit();           // 退出

protected:
    // keyColumn/keyCaption name the number a duplicate is reported by.
    void configure(TableObject* table, const QString& caption, const QList<ColumnProxy::Column>& columns, bool editable,
                   const QString& keyColumn = QStringLiteral("BH"), const QString& keyCaption = QStringLiteral("编号"));
    // Adds a field of the edit panel (read-only grid instances).
    void addPanelField(QWidget* field, const QString& column, const QString& caption);
    void addPanelWidget(QWidget* field, const QString& caption); // bound to nothing
    // A panel field shown teal and never typed in (the number given by the system).
    void setFixed(QWidget* field);
    void showEvent(QShowEvent* event) override;
    // Typed rows are not dropped without a question.
    void closeEvent(QCloseEvent* event) override;

    TBaseInfoDM* m_dm;
    TableObject* m_table = nullptr;
    QLabel* m_title;
    QTableView* m_grid;
    ColumnProxy* m_proxy;
    QWidget* m_panel;
    QFormLayout* m_panelLayout;
    RecordPanel m_fields;
    QList<ColumnProxy::Column> m_columns; // the grid's
    QPushButton* m_add;
    QPushButton* m_delete;
    QPushButton* m_save;
    QPushButton* m_exit;

private:
    void currentRowChanged(const QModelIndex& current, const QModelIndex& previous);
    // Writes the panel's edits and posts the row if anything is pending; false on failure.
    bool saveRow(int row);
    // Saves what is pending in the grid and the panel; false (shown) when refused.
    bool saveAll();
    bool hasUnsavedEdits() const;
    void commitGridEditor();
    void loadPanel();
    QString m_firstColumn;
    QList<QWidget*> m_fixed;
    bool m_editable = false;
    bool m_loading = false;
};
