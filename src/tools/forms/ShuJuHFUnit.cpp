/*
 * The restore window. The file field starts from the AutoBackup setting, and the chooser picks a
 * file through a file dialog. Start asks for confirmation, then restores under a wait cursor with
 * m_closer as the step before the swap. After that it emits restored, logs the restore and reports
 * success. A failed restore, shown by ErrorDisplay::run, stops before the signal, the log entry
 * and the success box.
 */
#include "tools/forms/ShuJuHFUnit.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "common/forms/ErrorDisplay.h"
#include "common/forms/FileChooser.h"
#include "common/forms/MessageBox.h"
#include "data/OperationLog.h"
#include "data/Parameters.h"
#include "data/Sql.h"
#include "tools/BackupNames.h"
#include "tools/DatabaseBackup.h"
#include "tools/forms/PathWindowLayout.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TShuJuHFForm::TShuJuHFForm(QWidget* parent) : QDialog(parent), m_file(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TShuJuHFForm"));
    setWindowTitle(QStringLiteral("数据恢复"));
    m_file->setObjectName(QStringLiteral("Edit1"));

    const auto [choose, start, cancel] =
        buildPathWindow(this, QStringLiteral("恢复说明："),
                        {QStringLiteral("1、恢复前程序将关闭所有子窗口"),
                         QStringLiteral("2、所选的数据库文件名必须为.db"), QStringLiteral("3、请保证有足够的空间")},
                        m_file, QStringLiteral("请选择要恢复的文件"), QStringLiteral("开始恢复"));

    ErrorDisplay::run(this, [this] { m_file->setText(Parameters::text(Parameters::AutoBackup, 2)); });

    m_chooser = [](QWidget* parent, const QString& start) {
        // This is the default chooser, which setFileChooser replaces. ExistingFile mode accepts
        // only a file that exists, and a cancelled dialog gives an empty string.
        QFileDialog dialog(parent, QStringLiteral("请选择要恢复的文件"), FileChooser::startFolder(start),
                           QStringLiteral("数据库文件 (*.db);;所有文件 (*)"));
        dialog.setDefaultSuffix(QStringLiteral("db"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };
    connect(choose, &QPushButton::clicked, this, &TShuJuHFForm::onChooseFile);
    connect(start, &QPushButton::clicked, this, &TShuJuHFForm::onStartRestore);
    connect(cancel, &QPushButton::clicked, this, &TShuJuHFForm::onCancel);
}

void TShuJuHFForm::onChooseFile()
{
    const QFileInfo current(m_file->text());
    // With D:/bak/20090715.db in the field the dialog opens in D:/bak. A field naming an existing
    // folder opens in that folder.
    const QString start = current.isDir() ? current.filePath() : current.path();
    const QString file = m_chooser ? m_chooser(this, start) : QString();
    if (!file.isEmpty())
        m_file->setText(file);
}

void TShuJuHFForm::onStartRestore()
{
    // Replacing the shop's data is asked first, naming the file and the day it holds.
    const QFileInfo chosen(m_file->text().trimmed());
    // The question is asked only when the path is an existing file. Otherwise
    // DatabaseBackup::restore is called directly and its error is shown.
    if (chosen.isFile() && !MessageBox::ask(this, restoreQuestion(chosen)))
        return;
    const bool ok = ErrorDisplay::run(this, [this] {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore
        {
            ~Restore() { QGuiApplication::restoreOverrideCursor(); }
        } restore;
        DatabaseBackup::restore(m_file->text(), Clock::now(), m_closer);
    });
    if (!ok)
        return;
    // Only a successful restore reaches this signal. The log entry below goes through Sql::db()
    // after it.
    Q_EMIT restored();
    ErrorDisplay::run(this, [this] {
        OperationLog::record(Sql::db(), {OperationLog::maintenance(), {}, {}, {}, QStringLiteral("恢复自") + m_file->text()});
    });
    MessageBox::info(this, QStringLiteral("数据库文件恢复成功"));
}

QString TShuJuHFForm::restoreQuestion(const QFileInfo& file)
{
    // A date that BackupNames::dateOf finds in the name is shown as the backup date. A name
    // without one shows the file's modification time instead.
    const std::optional<QDate> day = BackupNames::dateOf(file.fileName());
    const QString when = day ? QStringLiteral("备份日期 %1").arg(TextFormat::dateText(*day))
                             : QStringLiteral("文件修改时间 %1").arg(TextFormat::dateTimeText(file.lastModified()));
    // The path is shown absolute and with native separators, so the user sees exactly which file
    // will replace the data.
    return QStringLiteral("确定用“%1”（%2）恢复数据库吗？\n当前数据库将被替换，原数据库文件另存为副本。")
        .arg(QDir::toNativeSeparators(file.absoluteFilePath()), when);
}

void TShuJuHFForm::onCancel()
{
    close();
}
