#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QPushButton;
class QTableView;
class TableObject;
class TOPForm;
class TXTGJDM;

// "操作员设置": the operators (TB_OP) and the 53 right check boxes of the selected one.
class TCaoZuoYuanSZForm : public QDialog
{
    Q_OBJECT

public:
    explicit TCaoZuoYuanSZForm(TXTGJDM* dm, QWidget* parent = nullptr);

    // The operator editor of the start-up list; without one the dialog makes its own.
    void setEditor(TOPForm* editor) { m_editor = editor; }

    void FormShow();
    void onOperatorSelected(); // shows the rights of the selected operator
    void onAdd();              // 新增
    void onDelete();           // 删除
    void onEdit();             // 修改
    void onSelectAll();        // 全选
    void onSelectNone();       // 全不选
    void onSaveRights();       // 保存

    int currentRow() const;
    void selectRow(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    TableObject* operators() const;
    TOPForm* editor();
    bool editRow(int row);

    TXTGJDM* m_dm;
    TOPForm* m_editor = nullptr;
    QTableView* m_operatorGrid;
    QList<QCheckBox*> m_boxes; // CheckBox1 .. CheckBox53, Tag = right number
};
