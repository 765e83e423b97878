#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;

// "数据备份": a checked copy of the shop database into the chosen folder, named by the day.
class TShuJuBFForm : public QDialog
{
    Q_OBJECT

public:
    explicit TShuJuBFForm(QWidget* parent = nullptr);

    // Test seam: replaces the folder chooser; (parent, start folder) -> chosen folder or "".
    void setFolderChooser(std::function<QString(QWidget*, const QString&)> chooser) { m_chooser = std::move(chooser); }
    QLineEdit* folderField() const { return m_folder; }

    void onChooseFolder(); // 选择备份目录
    void onStartBackup();  // 开始备份
    void onCancel();       // 取消

private:
    QLineEdit* m_folder;
    std::function<QString(QWidget*, const QString&)> m_chooser;
};
