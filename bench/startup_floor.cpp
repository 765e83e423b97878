// The floor of the start-up benchmark: a minimal Qt Widgets program that maps one dialog
// with one label. It links QtWidgets alone, so it costs what any Qt program must.
#include "support/MappedProbe.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("操作员登录")));
    MappedProbe probe;
    probe.watch(&dialog);
    dialog.show();
    return app.exec();
}
