#pragma once

#include <QDialog>

class QPlainTextEdit;
class QTextBrowser;
class QTimer;

// Edits the receipt template with a live preview over a sample sale, and saves it to the
// file that later report receipts load.
class ReceiptDesigner : public QDialog
{
    Q_OBJECT

public:
    explicit ReceiptDesigner(const QString& templatePath, QWidget* parent = nullptr);

    QPlainTextEdit* source() const { return m_source; }
    QTextBrowser* preview() const { return m_preview; }
    bool save();

protected:
    void reject() override;

private:
    void refresh();

    QString m_path;
    QPlainTextEdit* m_source;
    QTextBrowser* m_preview;
    QTimer* m_delay;
};
