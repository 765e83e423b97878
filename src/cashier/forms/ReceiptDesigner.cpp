#include "cashier/forms/ReceiptDesigner.h"

#include "cashier/ReceiptTemplate.h"
#include "common/Clock.h"
#include "common/forms/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

ReceiptDesigner::ReceiptDesigner(const QString& templatePath, QWidget* parent) : QDialog(parent), m_path(templatePath)
{
    setObjectName(QStringLiteral("ReceiptDesigner"));
    setWindowTitle(QStringLiteral("报表设计 - ") + ReceiptTemplate::fileName());
    m_source = new QPlainTextEdit(this);
    m_source->setObjectName(QStringLiteral("TemplateSource"));
    m_source->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_preview = new QTextBrowser(this);
    m_preview->setObjectName(QStringLiteral("TemplatePreview"));

    auto* help =
        new QLabel(QStringLiteral("字段：[商品记录.MC] [收银信息.SYY] [会员记录.JF]  合计：[SUM(商品记录.JE)]  "
                                  "日期时间：[Date] [Time]  明细区：<!--band 商品记录--> … <!--/band-->"),
                   this);
    help->setWordWrap(true);

    auto* saveButton = new QPushButton(QStringLiteral("保存"), this);
    saveButton->setObjectName(QStringLiteral("SaveButton"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(saveButton, &QPushButton::clicked, this, &ReceiptDesigner::save);
    connect(close, &QPushButton::clicked, this, &ReceiptDesigner::reject);

    m_delay = new QTimer(this);
    m_delay->setSingleShot(true);
    m_delay->setInterval(250);
    connect(m_delay, &QTimer::timeout, this, &ReceiptDesigner::refresh);
    connect(m_source, &QPlainTextEdit::textChanged, m_delay, qOverload<>(&QTimer::start));

    auto* split = new QSplitter(this);
    split->addWidget(m_source);
    split->addWidget(m_preview);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(help);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    resize(1000, 600);

    m_source->setPlainText(ReceiptTemplate::load(m_path));
    m_source->document()->setModified(false);
    refresh();
}

void ReceiptDesigner::refresh()
{
    m_preview->setHtml(
        ReceiptTemplate::render(m_source->toPlainText(), ReceiptTemplate::sampleDataSets(), Clock::now()));
}

bool ReceiptDesigner::save()
{
    QString error;
    if (!ReceiptTemplate::save(m_path, m_source->toPlainText(), &error)) {
        MessageBox::error(this, error);
        return false;
    }
    m_source->document()->setModified(false);
    return true;
}

void ReceiptDesigner::reject()
{
    if (m_source->document()->isModified() && MessageBox::ask(this, QStringLiteral("报表已修改，是否保存？")) &&
        !save())
        return;
    QDialog::reject();
}
