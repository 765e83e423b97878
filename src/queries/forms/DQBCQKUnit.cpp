#include "queries/forms/DQBCQKUnit.h"

#include "common/forms/ErrorDisplay.h"
#include "common/forms/MessageBox.h"
#include "common/forms/PrintRetry.h"
#include "data/Sql.h"
#include "queries/ShiftBook.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TDQBCQKForm::TDQBCQKForm(QWidget* parent) : QWidget(parent, Qt::Window), m_text(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("TDQBCQKForm"));
    setWindowTitle(QStringLiteral("当前班次情况"));
    m_text->setObjectName(QStringLiteral("Memo1"));
    m_text->setReadOnly(true);
    auto* print = new QPushButton(QStringLiteral("打印"), this);
    print->setObjectName(QStringLiteral("Button1"));
    auto* leave = new QPushButton(QStringLiteral("退出"), this);
    leave->setObjectName(QStringLiteral("Button2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(leave);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    resize(360, 480);
    connect(print, &QPushButton::clicked, this, &TDQBCQKForm::onPrint);
    connect(leave, &QPushButton::clicked, this, &QWidget::close);
}

void TDQBCQKForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TDQBCQKForm::FormShow()
{
    m_text->clear();
    ErrorDisplay::run(this, [this] {
        const std::optional<Shift> shift = ShiftBook(Sql::db()).running();
        m_text->setPlainText(shift ? ShiftReport::lines(*shift).join(QLatin1Char('\n'))
                                   : QStringLiteral("当前没有进行中的班次"));
    });
}

QString TDQBCQKForm::reportText() const
{
    return m_text->toPlainText();
}

void TDQBCQKForm::onPrint()
{
    ErrorDisplay::run(this, [this] {
        const std::optional<Shift> shift = ShiftBook(Sql::db()).running();
        if (!shift) {
            MessageBox::info(this, QStringLiteral("当前没有进行中的班次"));
            return;
        }
        m_text->setPlainText(ShiftReport::lines(*shift).join(QLatin1Char('\n')));
        PrintRetry::run(this, [&](QString* error) { return PrinterPort::send(ShiftReport::printerBytes(*shift), error); });
    });
}
