#include "tools/forms/ShuJuBFUnit.h"

#include "common/Clock.h"
#include "common/forms/ErrorDisplay.h"
#include "common/forms/MessageBox.h"
#include "data/DbError.h"
#include "data/Parameters.h"
#include "data/Sql.h"
#include "tools/DatabaseBackup.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TShuJuBFForm::TShuJuBFForm(QWidget* parent) : QDialog(parent), m_folder(new QLineEdit(this))
{
    setObjectName(QStringLiteral("ShuJuBFForm"));
    setWindowTitle(QStringLiteral("数据备份"));
    m_folder->setObjectName(QStringLiteral("Edit1"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("备份说明："), this));
    for (const char* line :
         {"1、备份前程序将关闭所有子窗口，请先保存未保存的数据", "2、应该保证备份目的磁盘有足够的空间",
          "3、备份后会在备份目录下生成当前日期的文件夹存放备份文件", "4、请养成良好的备份习惯"})
        layout->addWidget(new QLabel(QString::fromUtf8(line), this));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    auto* choose = new QPushButton(QStringLiteral("选择备份目录"), this);
    choose->setObjectName(QStringLiteral("Button1"));
    folderRow->addWidget(choose);
    layout->addLayout(folderRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* start = new QPushButton(QStringLiteral("开始备份"), this);
    start->setObjectName(QStringLiteral("Button2"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Button3"));
    buttons->addWidget(start);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    for (QPushButton* b : {choose, start, cancel})
        b->setAutoDefault(false);

    // The backup folder of the settings, as it was at start-up.
    ErrorDisplay::run(this, [this] { m_folder->setText(Parameters::text(Parameters::AutoBackup, 2)); });

    m_chooser = [](QWidget* parent, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("选择备份目录"), start);
    };
    connect(choose, &QPushButton::clicked, this, &TShuJuBFForm::Button1Click);
    connect(start, &QPushButton::clicked, this, &TShuJuBFForm::Button2Click);
    connect(cancel, &QPushButton::clicked, this, &TShuJuBFForm::Button3Click);
}

void TShuJuBFForm::Button1Click()
{
    const QString folder = m_chooser ? m_chooser(this, m_folder->text()) : QString();
    if (!folder.isEmpty())
        m_folder->setText(folder);
}

void TShuJuBFForm::Button2Click()
{
    const bool ok = ErrorDisplay::run(this, [this] {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore
        {
            ~Restore() { QGuiApplication::restoreOverrideCursor(); }
        } restore;
        DatabaseBackup::make(Sql::db(), m_folder->text(), Clock::today());
    });
    if (ok)
        MessageBox::info(this, QStringLiteral("数据库文件备份成功"));
}

void TShuJuBFForm::Button3Click()
{
    close();
}
