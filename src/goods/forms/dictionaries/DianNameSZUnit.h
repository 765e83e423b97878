#pragma once

#include <QWidget>

class QListWidget;
class TBaseInfoDM;

// "店名设置": chooses which branch of the chain this copy of the program is.
class TDianNameSZForm : public QWidget
{
    Q_OBJECT

public:
    explicit TDianNameSZForm(TBaseInfoDM* dm, QWidget* parent = nullptr);

    void FormShow();
    void onConfirm(); // 确定
    void onCancel();  // 取消
    void onApply();   // 应用

Q_SIGNALS:
    // This shop's branch changed (number, name).
    void branchApplied(int number, const QString& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool apply();

    TBaseInfoDM* m_dm;
    QListWidget* m_list;
};
