/*
 * Builds the about dialog: the program's title in a larger bold font above its version, and one
 * button that accepts the dialog.
 */
#include "app/forms/AboutUnit.h"

#include "app/forms/AppTitle.h"
#include "app/forms/FormHelpers.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace FormHelpers;

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAboutForm"));
    setWindowTitle(QStringLiteral("关于"));
    auto* name = named(new QLabel(AppTitle::title()), "Label1");
    QFont big = name->font();
    // The title is 1.4 times the default size, so a 9-point default font gives 12.6 points.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    name->setFont(big);
    auto* version = named(new QLabel(QStringLiteral("版本 %1").arg(AppTitle::version())), "Label2");
    auto* ok = button("Button1", "确定");
    connect(ok, &QPushButton::clicked, this, &TAboutForm::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addLayout(buttons);
}
