#pragma once

#include "goods/GoodsImporter.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;
class QProgressDialog;
class TShangPinGLDM;

// "导入Excel商品表": goods entered in bulk from a nine-column workbook (.xlsx, .xls) or
// .csv file.
class TImportSPForm : public QDialog
{
    Q_OBJECT

public:
    explicit TImportSPForm(TShangPinGLDM* dm, QWidget* parent = nullptr);

    // Test seam: replaces the open-file dialog of "选择文件"; returns the chosen path or
    // an empty text when cancelled.
    void setFileChooser(std::function<QString(QWidget*)> chooser) { m_chooser = std::move(chooser); }

    QString fileName() const;
    void setFileName(const QString& path);
    // Shows the window modally: the number of goods added and kept while it was open, or
    // nothing when none were.
    std::optional<int> run();

    void onChooseFile();  // 选择文件
    void onStartImport(); // 开始导入
    void onCancel();      // 取消

    bool isImporting() const { return m_running; }
    // The progress dialog while an import runs (its "取消" cancels), else nullptr.
    QProgressDialog* progressDialog() const { return m_progress; }
    void cancelImport();

public Q_SLOTS:
    void reject() override;

Q_SIGNALS:
    void goodsImported(int count);

protected:
    void showEvent(QShowEvent* event) override;

private:
    TShangPinGLDM* m_dm;
    QLineEdit* m_file;
    std::function<QString(QWidget*)> m_chooser;
    int m_imported = 0;
    bool m_running = false;
    bool m_cancelRequested = false;
    QProgressDialog* m_progress = nullptr;
};
