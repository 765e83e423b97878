#pragma once

#include <QDialog>
#include <functional>

class QFileInfo;

class QLineEdit;

// "数据恢复": the shop database replaced by a checked backup file.
class TShuJuHFForm : public QDialog
{
    Q_OBJECT

public:
    explicit TShuJuHFForm(QWidget* parent = nullptr);

    // Closes the program's other windows before the database is replaced; false when one
    // of them stays open. None set: nothing to close.
    void setWindowCloser(std::function<bool()> closer) { m_closer = std::move(closer); }
    // Test seam: replaces the open-file dialog; (parent, start folder) -> chosen file or "".
    void setFileChooser(std::function<QString(QWidget*, const QString&)> chooser) { m_chooser = std::move(chooser); }
    QLineEdit* fileField() const { return m_file; }

    void onChooseFile();   // 请选择要恢复的文件
    void onStartRestore(); // 开始恢复
    void onCancel();       // 取消

    // "确定用“<file>”（备份日期 …）恢复数据库吗？…", the date from a dated name or else the file's time.
    static QString restoreQuestion(const QFileInfo& file);

Q_SIGNALS:
    void restored(); // the shop now works on the restored database

private:
    QLineEdit* m_file;
    std::function<bool()> m_closer;
    std::function<QString(QWidget*, const QString&)> m_chooser;
};
