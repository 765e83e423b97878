/*
 * A modal dialog that lets the user pick a spreadsheet of goods and passes its path to
 * GoodsImporter::importFile, together with the database behind the dm's TB_SP_INFO table. The
 * constructor builds the layout and connects the three buttons. The file chooser is held in
 * m_chooser, a callable, so the picking step can be replaced. m_imported counts the goods imported
 * during one showing: showEvent zeroes it and each import adds its result to it. goodsImported is
 * emitted only for a run that imported at least one row.
 */
#include "goods/forms/ImportSPUnit.h"

#include "common/forms/MessageBox.h"
#include "data/TableObject.h"
#include "goods/ShangPinGLDMUnit.h"
#include "goods/forms/FormSupport.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TImportSPForm::TImportSPForm(TShangPinGLDM* dm, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_file(new QLineEdit(this))
{
    setObjectName(QStringLiteral("ImportSPForm"));
    setWindowTitle(QStringLiteral("导入Excel商品表"));

    auto* explain = new QLabel(QStringLiteral("Excel商品表格式必须是从第1列开始为"), this);
    explain->setObjectName(QStringLiteral("Label1"));
    auto* columns = new QLabel(
        QStringLiteral("商品类别    商品编号    商品名称    条形码    规格型号    单位    数量    零售价    进货价"),
        this);
    columns->setObjectName(QStringLiteral("Label2"));
    auto* warning = new QLabel(QStringLiteral("请注意:商品类别和单位必须先在系统中设置好"), this);
    warning->setObjectName(QStringLiteral("Label3"));
    warning->setStyleSheet(QStringLiteral("color: red;"));
    auto* fileLabel = new QLabel(QStringLiteral("Excel商品列表文件:"), this);
    fileLabel->setObjectName(QStringLiteral("Label4"));
    m_file->setObjectName(QStringLiteral("Edit1"));

    auto* choose = new QPushButton(QStringLiteral("选择文件"), this);
    choose->setObjectName(QStringLiteral("Button1"));
    auto* start = new QPushButton(QStringLiteral("开始导入"), this);
    start->setObjectName(QStringLiteral("Button2"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Button3"));
    // Turning off autoDefault keeps Enter in the path field from pressing any of these buttons.
    for (QPushButton* b : {choose, start, cancel})
        b->setAutoDefault(false);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileLabel);
    // Stretch factor 1 gives the path field all the spare width of the row.
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(choose);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(start);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explain);
    layout->addWidget(columns);
    layout->addWidget(warning);
    layout->addSpacing(12);
    layout->addLayout(fileRow);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(620, 220);

    // The chooser is a lambda rather than a direct call so it can be swapped; Button1Click treats
    // an unset chooser like a cancelled choice.
    m_chooser = [](QWidget* parent) { return QFileDialog::getOpenFileName(parent); };
    connect(choose, &QPushButton::clicked, this, &TImportSPForm::Button1Click);
    connect(start, &QPushButton::clicked, this, &TImportSPForm::Button2Click);
    connect(cancel, &QPushButton::clicked, this, &TImportSPForm::Button3Click);
}

void TImportSPForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing starts the count afresh, so it covers only the imports made since the dialog
    // was last shown.
    m_imported = 0;
}

QString TImportSPForm::fileName() const
{
    return m_file->text();
}

void TImportSPForm::setFileName(const QString& path)
{
    m_file->setText(path);
}

void TImportSPForm::Button1Click()
{
    // An empty path, whether from a cancelled dialog or from no chooser, leaves the field as it
    // was.
    const QString path = m_chooser ? m_chooser(this) : QString();
    if (!path.isEmpty())
        m_file->setText(path);
}

void TImportSPForm::Button2Click()
{
    ImportResult result;
    const bool ok = FormSupport::guard(this, [&] {
        // Restore's destructor puts the cursor back however the lambda is left, including by an
        // exception, so the wait cursor cannot stay on.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore
        {
            ~Restore() { QGuiApplication::restoreOverrideCursor(); }
        } restore;
        // Spaces around the typed path are dropped before the import.
        result = GoodsImporter::importFile(m_file->text().trimmed(), m_dm->TB_SP_INFO()->database());
    });
    // When guard returns false, the count, the signal and the message are all skipped.
    if (!ok)
        return;
    m_imported += result.imported;
    if (result.imported > 0)
        Q_EMIT goodsImported(result.imported);
    // The importer's message is shown even when nothing was imported.
    MessageBox::info(this, result.message);
}

void TImportSPForm::Button3Click()
{
    reject();
}
