/*
 * The backup window. The folder field starts from the AutoBackup setting and the chooser replaces
 * it. Start asks before a same-day backup file would be replaced, makes the backup under a wait
 * cursor, then logs it and reports success. A failure, shown by ErrorDisplay::run, stops the
 * sequence before the log entry and the success box.
 */
#include "tools/forms/ShuJuBFUnit.h"

#include "common/Clock.h"
#include "common/forms/ErrorDisplay.h"
#include "common/forms/FileChooser.h"
#include "common/forms/MessageBox.h"
#include "data/DbError.h"
#include "data/OperationLog.h"
#include "data/Parameters.h"
#include "data/Sql.h"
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

// The field is made in the initialiser list so it exists when buildPathWindow places it.
TShuJuBFForm::TShuJuBFForm(QWidget* parent) : QDialog(parent), m_folder(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TShuJuBFForm"));
    setWindowTitle(QStringLiteral("数据备份"));
    m_folder->setObjectName(QStringLiteral("Edit1"));

    const auto [choose, start, cancel] =
        buildPathWindow(this, QStringLiteral("备份说明："),
                        {QStringLiteral("1、备份前程序将关闭所有子窗口，请先保存未保存的数据"),
                         QStringLiteral("2、应该保证备份目的磁盘有足够的空间"),
                         QStringLiteral("3、备份后会在备份目录下生成当前日期的文件夹存放备份文件"),
                         QStringLiteral("4、请养成良好的备份习惯")},
                        m_folder, QStringLiteral("选择备份目录"), QStringLiteral("开始备份"));

    // The backup folder of the settings, as it was at start-up.
    ErrorDisplay::run(this, [this] { m_folder->setText(Parameters::text(Parameters::AutoBackup, 2)); });

    // This is the default chooser, which setFolderChooser replaces. The dialog opens at the folder
    // that FileChooser::startFolder derives from the field's text.
    m_chooser = [](QWidget* parent, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("选择备份目录"),
                                                 FileChooser::startFolder(start));
    };
    connect(choose, &QPushButton::clicked, this, &TShuJuBFForm::onChooseFolder);
    connect(start, &QPushButton::clicked, this, &TShuJuBFForm::onStartBackup);
    connect(cancel, &QPushButton::clicked, this, &TShuJuBFForm::onCancel);
}

void TShuJuBFForm::onChooseFolder()
{
    // A cancelled dialog, or no chooser at all, gives an empty string, which leaves the field as
    // it was.
    const QString folder = m_chooser ? m_chooser(this, m_folder->text()) : QString();
    if (!folder.isEmpty())
        m_folder->setText(folder);
}

void TShuJuBFForm::onStartBackup()
{
    // A backup of the same day is never replaced without asking.
    const QString folder = m_folder->text().trimmed();
    // With an empty field nothing is asked and DatabaseBackup::make is called directly.
    if (!folder.isEmpty()) {
        // Folder D:/bak on 2009-7-15 gives D:/bak/20090715.db. The user is asked only if that file
        // exists, and No returns before anything is written.
        const QString target = DatabaseBackup::targetPath(folder, Clock::today());
        if (QFileInfo::exists(target) &&
            !MessageBox::ask(this,
                             QStringLiteral("备份文件“%1”已存在，是否替换？").arg(QDir::toNativeSeparators(target))))
            return;
    }
    const bool ok = ErrorDisplay::run(this, [this] {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore
        {
            // The destructor runs on a normal return and also while a thrown error unwinds, so the
            // wait cursor is restored either way.
            ~Restore() { QGuiApplication::restoreOverrideCursor(); }
        } restore;
        DatabaseBackup::make(Sql::db(), m_folder->text(), Clock::today());
    });
    if (!ok)
        return;
    // Logged once the copy is made: the backup itself only reads, beside a sale that writes.
    ErrorDisplay::run(this, [this] {
        OperationLog::record(Sql::db(), {OperationLog::maintenance(), {}, {}, {}, QStringLiteral("备份到") + m_folder->text()});
    });
    MessageBox::info(this, QStringLiteral("数据库文件备份成功"));
}

void TShuJuBFForm::onCancel()
{
    close();
}
