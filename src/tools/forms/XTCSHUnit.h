#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;

// "系统初始化": chosen groups of tables emptied; the goods exported; all stock zeroed; goods
// stock settled to the sum of its models.
class TXTCSHForm : public QDialog
{
    Q_OBJECT

public:
    explicit TXTCSHForm(QWidget* parent = nullptr);

    // Test seam: replaces the save-file dialog of "导出商品数据"; -> chosen path or "".
    void setExportChooser(std::function<QString(QWidget*)> chooser) { m_chooser = std::move(chooser); }
    QCheckBox* checkBox(int n) const { return m_boxes.value(n - 1); } // CheckBox1 .. CheckBox7

    void onInitialise();  // 开始初始化
    void onExportGoods(); // 导出商品数据
    void onZeroStock();   // 库存数清零
    void onSettleStock(); // 库存数整理
    void onQuit();        // 关闭

Q_SIGNALS:
    void dataChanged(); // goods or stock changed: open lists should read them again

private:
    QList<QCheckBox*> m_boxes;
    std::function<QString(QWidget*)> m_chooser;
};
