/*
 * Imports goods rows from a spreadsheet file chosen by the user. GoodsImporter::importFile runs on
 * the GUI thread against the database of TB_SP_INFO and reports each row to a callback. The
 * callback drives a window-modal progress dialog, pumps events and returns false to stop. A stop
 * can come from the progress dialog's cancel button, from cancelImport, or from reject while an
 * import is running. m_imported adds up the rows of successful imports since the dialog was shown,
 * and run returns that total after exec.
 */
#include "goods/forms/import/ImportSPUnit.h"

#include "common/forms/FileChooser.h"
#include "common/forms/MessageBox.h"
#include "data/TableObject.h"
#include "goods/ShangPinGLDMUnit.h"
#include "goods/forms/FormSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

TImportSPForm::TImportSPForm(TShangPinGLDM* dm, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_file(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TImportSPForm"));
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
    for (QPushButton* b : {choose, start, cancel})
        b->setAutoDefault(false);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileLabel);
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

    // The chooser is a replaceable function. By default it opens a file dialog in
    // FileChooser::startFolder, filtered to spreadsheet and CSV files.
    m_chooser = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QString(), FileChooser::startFolder(),
                                            QStringLiteral("表格文件 (*.xlsx *.xls *.csv);;所有文件 (*)"));
    };
    connect(choose, &QPushButton::clicked, this, &TImportSPForm::onChooseFile);
    connect(start, &QPushButton::clicked, this, &TImportSPForm::onStartImport);
    connect(cancel, &QPushButton::clicked, this, &TImportSPForm::onCancel);
}

void TImportSPForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing starts the count from zero, so run reports only this session's imports.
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

void TImportSPForm::onChooseFile()
{
    const QString path = m_chooser ? m_chooser(this) : QString();
    // An empty path, as from a cancelled file dialog, leaves the typed file name as it was.
    if (!path.isEmpty())
        m_file->setText(path);
}

void TImportSPForm::onStartImport()
{
    // processEvents inside the callback can deliver events to this dialog, and this flag turns a
    // second start into a no-op.
    if (m_running)
        return;
    m_running = true;
    m_cancelRequested = false;
    // A range of 0 to 0 shows a busy bar until the importer reports a total. Turning off auto
    // reset and auto close keeps the dialog up at 100% until it is closed explicitly below.
    QProgressDialog progress(QStringLiteral("正在导入商品…"), QStringLiteral("取消"), 0, 0, this);
    progress.setObjectName(QStringLiteral("ImportProgress"));
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    m_progress = &progress; // window-modal: the form's own buttons wait while it runs
    QElapsedTimer sinceEvents;
    sinceEvents.start();

    ImportResult result;
    const bool ok = FormSupport::guard(this, [&] {
        result = GoodsImporter::importFile(
            m_file->text().trimmed(), m_dm->TB_SP_INFO()->database(), [&](int done, int total) {
                // The rows run on this thread: let the window paint and "取消" be pressed
                // a few dozen times a second, not after every row.
                if (sinceEvents.elapsed() >= 40 || done == total) {
                    if (total > 0) {
                        if (progress.maximum() != total)
                            progress.setRange(0, total);
                        progress.setLabelText(QStringLiteral("正在导入商品：%1 / %2 行").arg(done).arg(total));
                        progress.setValue(done);
                    }
                    QCoreApplication::processEvents();
                    sinceEvents.restart();
                }
                // Returning false asks the importer to stop, either because the progress dialog
                // was cancelled or because a cancel was requested through the flag.
                return !progress.wasCanceled() && !m_cancelRequested;
            });
    });
    // The pointer is cleared before progress, a stack object, goes out of scope.
    m_progress = nullptr;
    progress.close();
    m_running = false;
    // If guard reported a failure, no result message is shown and no count is added.
    if (!ok)
        return;
    // A cancelled import took its rows back.
    if (result.imported > 0 && result.status != ImportResult::Status::Cancelled) {
        m_imported += result.imported;
        Q_EMIT goodsImported(result.imported);
    }
    // Each result, whether it succeeded, was cancelled or failed, ends with the importer's message
    // and details.
    MessageBox::info(this, result.message, result.details, result.fullDetails);
}

std::optional<int> TImportSPForm::run()
{
    m_imported = 0;
    // exec blocks until the dialog closes. Two imports of 30 and 5 rows make run return 35, and no
    // imported rows give nullopt.
    exec();
    if (m_imported <= 0)
        return std::nullopt;
    return m_imported;
}

void TImportSPForm::cancelImport()
{
    m_cancelRequested = true;
}

// A QDialog sends Escape and the window's close button here, so both turn into a cancel request
// while rows are importing.
void TImportSPForm::reject()
{
    // Closing the window while rows are going in cancels them; it closes afterwards.
    if (m_running) {
        m_cancelRequested = true;
        return;
    }
    QDialog::reject();
}

void TImportSPForm::onCancel()
{
    // The 取消 button follows the same path as Escape, so during an import it cancels instead of
    // closing.
    reject();
}
