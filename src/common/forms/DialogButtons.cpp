/*
 * Makes both buttons as children of parent, plus a parentless row layout that holds them pushed to
 * the right. The caller adds the row to its own layout.
 */
#include "common/forms/DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

DialogButtons::DialogButtons(QWidget* parent)
    : ok(new QPushButton(QStringLiteral("确定"), parent)), cancel(new QPushButton(QStringLiteral("取消"), parent)),
      row(new QHBoxLayout)
{
    ok->setObjectName(QStringLiteral("Button1"));
    cancel->setObjectName(QStringLiteral("Button2"));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
}
